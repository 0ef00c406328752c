// The tick formula and the time of day made from hundredths since midnight.
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace jabberix {
namespace {

TEST(Clock, TicksAndTimeOfDayFromHundredths) {
  struct Case {
    std::uint32_t hundredths;
    std::uint32_t ticks;
    TimeOfDay time;
  };
  // The quotient is cut, not rounded: 5 gives 0 although 0.91 is nearer 1. The last hundredth of
  // the day gives about 1573039.8, so the counter stays one below kTicksPerDay.
  const Case cases[] = {
      {0, 0, {0, 0, 0, 0}},
      {5, 0, {0, 0, 0, 5}},          // 5 * 1573040 / 8640000 = 0.91
      {6, 1, {0, 0, 0, 6}},          // 1.09
      {100, 18, {0, 0, 1, 0}},       // 18.2 a second
      {4527878, 824367, {12, 34, 38, 78}},
      {8639999, 1573039, {23, 59, 59, 99}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ticksFromHundredths(c.hundredths), c.ticks) << c.hundredths;
    const TimeOfDay t = timeOfDayFromHundredths(c.hundredths);
    // Two decimal digits per field let one comparison cover all four: 12:34:38.78 becomes
    // 12343878. Distinct times stay distinct while every field is below 100.
    EXPECT_EQ(int(t.hours) * 1000000 + int(t.minutes) * 10000 + int(t.seconds) * 100 + int(t.hundredths),
              int(c.time.hours) * 1000000 + int(c.time.minutes) * 10000 + int(c.time.seconds) * 100 +
                  int(c.time.hundredths))
        << c.hundredths;
  }
}

}  // namespace
}  // namespace jabberix
