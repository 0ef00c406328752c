// The local time of day from the system clock, without time-zone work at
// every reading.
//
// Local time runs at a fixed distance from the seconds of the system clock
// except at the moments the zone changes it (daylight saving time, a new
// standard offset, a leap second in a zone that counts them). The distance
// is looked up once and kept together with the stretch of time over which
// it is known to hold; a reading outside that stretch (later, or earlier
// after the clock was set back) looks it up again. Where the distance
// changes within the next stretch, the moment of the change is found to
// the second, so the first reading at or after it sees the new time.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <utility>

namespace jabberix {

class LocalOffset {
 public:
  /// Seconds since local midnight (0..86400, 86400 only in a leap second)
  /// at a given second of the system clock.
  using SecondOfDay = std::function<long(std::time_t)>;

  /// How many seconds ahead one look-up vouches for the distance: a zone
  /// never changes it twice within this stretch of time.
  static constexpr std::time_t kVouchedSeconds = 900;

  /// secondOfDay: the zone; the system's local time by default.
  explicit LocalOffset(SecondOfDay secondOfDay = systemSecondOfDay) : secondOfDay_(std::move(secondOfDay)) {}

  /// Seconds since local midnight (0..86399) at second t of the system clock.
  long secondsSinceMidnight(std::time_t t) {
    if (t < validFrom_ || t >= validUntil_) lookUp(t);
    return static_cast<long>(floorMod(static_cast<long long>(t) + distance_, 86400));
  }

  /// The system's local time, through localtime_r.
  static long systemSecondOfDay(std::time_t t);

 private:
  static long long floorMod(long long a, long long m) { return ((a % m) + m) % m; }
  /// The distance, modulo a day, from the clock's seconds to local ones.
  long long distanceAt(std::time_t t) const { return floorMod(secondOfDay_(t) - floorMod(t, 86400), 86400); }
  void lookUp(std::time_t t);

  SecondOfDay secondOfDay_;
  std::time_t validFrom_ = 0;
  std::time_t validUntil_ = 0;  ///< nothing is valid before the first look-up
  long long distance_ = 0;
};

}  // namespace jabberix
