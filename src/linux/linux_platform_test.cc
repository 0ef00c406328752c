// The system clock as the Linux platform reads it, against the plain form:
// the precise clock and the zone's local time, looked up at every reading.
#include "linux/linux_platform.h"

#include <gtest/gtest.h>

#include <ctime>

namespace jabberix {
namespace {

/// Hundredths since local midnight from the precise clock and localtime_r.
long plainHundredths() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  localtime_r(&now.tv_sec, &local);
  return (local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec) * 100 + now.tv_nsec / 10000000;
}

TEST(LinuxClock, ReadingsLieBetweenPlainReadings) {
  LinuxPlatform platform(std::nullopt);
  // The coarse clock may trail the precise one by a step: under a hundredth.
  struct timespec step;
  ASSERT_EQ(clock_getres(CLOCK_REALTIME_COARSE, &step), 0);
  const long slack = 1 + step.tv_nsec / 10000000;
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    const long before = plainHundredths();
    const long reading = platform.hundredthsSinceMidnight();
    const TimeOfDay t = platform.timeOfDay();
    const long after = plainHundredths();
    if (after < before) continue;  // midnight passed
    ++checked;
    ASSERT_GE(reading, before - slack) << i;
    ASSERT_LE(reading, after) << i;
    const long joined = (t.hours * 3600L + t.minutes * 60L + t.seconds) * 100 + t.hundredths;
    ASSERT_GE(joined, reading) << i;
    ASSERT_LE(joined, after) << i;
  }
  EXPECT_GT(checked, 0);
}

TEST(LinuxClock, TicksFollowTheReadings) {
  // 1573040 ticks a day of 8640000 hundredths.
  const auto ticksAt = [](std::uint32_t h) { return static_cast<std::uint32_t>(std::uint64_t{h} * 1573040 / 8640000); };
  LinuxPlatform platform(std::nullopt);
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t before = ticksAt(platform.hundredthsSinceMidnight());
    const std::uint32_t ticks = platform.timerTicks();
    const std::uint32_t after = ticksAt(platform.hundredthsSinceMidnight());
    if (after < before) continue;  // midnight passed
    ASSERT_GE(ticks, before);
    ASSERT_LE(ticks, after);
  }
}

}  // namespace
}  // namespace jabberix
