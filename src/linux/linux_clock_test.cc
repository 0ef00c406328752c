// A reading of the system clock turned into hundredths since local midnight.
// (The real clock against the C library's precise one: linux_platform_test.)
#include "linux/linux_clock.h"

#include <gtest/gtest.h>

namespace jabberix {
namespace {

TEST(LinuxClock, AReadingIsItsLocalSecondAndItsWholeHundredths) {
  // A zone an hour and a half ahead of the clock's seconds.
  LinuxClock clock(LocalOffset([](std::time_t t) { return static_cast<long>(((t + 5400) % 86400 + 86400) % 86400); }));
  struct Case {
    struct timespec reading;
    std::uint32_t hundredths;
  };
  const Case cases[] = {
      {{0, 0}, 540000},                   // the epoch: 01:30:00.00 local
      {{0, 9999999}, 540000},             // a nanosecond short of a hundredth
      {{0, 10000000}, 540001},
      {{0, 999999999}, 540099},
      {{80999, 990000000}, 8639999},      // the last hundredth of the local day
      {{81000, 0}, 0},                    // local midnight
      {{1700000000, 123456789}, 8540012}, // 23:43:20.12 local
      {{1700000000, 0}, 8540000},         // the same second again, from its start
      {{0, 0}, 540000},                   // an earlier second again
  };
  for (const Case& c : cases)
    EXPECT_EQ(clock.hundredthsAt(c.reading), c.hundredths) << c.reading.tv_sec << "." << c.reading.tv_nsec;
}

}  // namespace
}  // namespace jabberix
