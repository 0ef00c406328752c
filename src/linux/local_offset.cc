#include "linux/local_offset.h"

namespace jabberix {

long LocalOffset::systemSecondOfDay(std::time_t t) {
  struct tm local;
  if (localtime_r(&t, &local) == nullptr) return static_cast<long>(floorMod(t, 86400));
  return local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
}

void LocalOffset::lookUp(std::time_t t) {
  distance_ = distanceAt(t);
  validFrom_ = t;
  std::time_t end = t + kVouchedSeconds;
  if (distanceAt(end) != distance_) {
    // The distance changes within the stretch: find the first second of the
    // new one. distanceAt(low) is the old distance, distanceAt(end) is not.
    std::time_t low = t;
    while (end - low > 1) {
      std::time_t middle = low + (end - low) / 2;
      if (distanceAt(middle) == distance_) {
        low = middle;
      } else {
        end = middle;
      }
    }
  }
  validUntil_ = end;
}

}  // namespace jabberix
