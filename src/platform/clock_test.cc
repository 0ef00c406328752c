// The tick formula as the clocks work it out, against the plain division.
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace jabberix {
namespace {

TEST(Clock, TicksFromHundredthsIsThePlainDivisionForEveryHundredthOfTheDay) {
  std::uint32_t wrong = 0, first = 0;
  for (std::uint32_t h = 0; h < kHundredthsPerDay; ++h) {
    const auto plain = static_cast<std::uint32_t>(std::uint64_t{h} * kTicksPerDay / kHundredthsPerDay);
    if (ticksFromHundredths(h) != plain && wrong++ == 0) first = h;
  }
  EXPECT_EQ(wrong, 0u) << "first at " << first;
  EXPECT_EQ(ticksFromHundredths(kHundredthsPerDay - 1), kTicksPerDay - 1);
}

}  // namespace
}  // namespace jabberix
