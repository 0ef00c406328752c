#include "platform/system_clock.h"

#include "platform/vdso.h"

namespace jabberix {

namespace {

/// The coarse real-time clock when its steps are shorter than a hundredth
/// of a second, else the precise one. The coarse one costs a quarter as
/// much.
clockid_t hundredthsClock() {
  struct timespec resolution;
  if (clock_getres(CLOCK_REALTIME_COARSE, &resolution) == 0 && resolution.tv_sec == 0 &&
      resolution.tv_nsec < 10000000)
    return CLOCK_REALTIME_COARSE;
  return CLOCK_REALTIME;
}

SystemClock::ReadFunction vdsoClock() {
  return reinterpret_cast<SystemClock::ReadFunction>(vdsoFunction("__vdso_clock_gettime"));
}

}  // namespace

SystemClock::SystemClock() : SystemClock(vdsoClock(), hundredthsClock(), LocalOffset()) {}

SystemClock::SystemClock(ReadFunction read, clockid_t clock, LocalOffset offset)
    : read_(read != nullptr ? read : clock_gettime), clock_(clock), offset_(std::move(offset)) {}

void SystemClock::newSecond(std::time_t second) {
  second_ = second;
  secondHundredths_ = static_cast<std::uint32_t>(offset_.secondsSinceMidnight(second) * 100);
}

}  // namespace jabberix
