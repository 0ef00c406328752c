/*
 * Turns clock readings into hundredths since local midnight, asking the zone only when the second
 * changes.
 */
#include "linux/linux_clock.h"

#include <utility>

namespace jabberix {

LinuxClock::LinuxClock(LocalOffset offset) : clock_(CLOCK_REALTIME), offset_(std::move(offset)) {
  struct timespec step;
  // A coarse step of 4000000 ns passes; one of 10000000, a whole hundredth, keeps the precise
  // clock.
  if (clock_getres(CLOCK_REALTIME_COARSE, &step) == 0 && step.tv_sec == 0 && step.tv_nsec < 10000000)
    clock_ = CLOCK_REALTIME_COARSE;
}

std::uint32_t LinuxClock::hundredths() {
  struct timespec now = {};
  clock_gettime(clock_, &now);
  return hundredthsAt(now);
}

std::uint32_t LinuxClock::hundredthsAt(const struct timespec& reading) {
  if (reading.tv_sec != second_) {
    second_ = reading.tv_sec;
    secondHundredths_ = static_cast<std::uint32_t>(offset_.secondsSinceMidnight(reading.tv_sec) * 100);
  }
  // Cut, not rounded: 999999999 ns gives 99, never 100.
  return secondHundredths_ + static_cast<std::uint32_t>(reading.tv_nsec) / 10000000u;
}

}  // namespace jabberix
