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
// Several readings taken at once, from peek() and after(), and skip(): the
// readings one at a time would give, midnight included.
TEST(VirtualClock, PeekAndSkipAreTheReadingsOneAtATime) {
  for (std::uint32_t start : {0u, 1234567u, kHundredthsPerDay - 3}) {
    for (std::uint32_t n : {0u, 1u, 2u, 3u, 5u}) {
      VirtualClock ahead(start), stepped(start);
      for (std::uint32_t i = 0; i < n; ++i) {
        EXPECT_EQ(VirtualClock::after(ahead.peek(), i), stepped.hundredths()) << start << " + " << i;
      }
      ahead.skip(n);
      EXPECT_EQ(ahead.peek(), stepped.hundredths()) << start << " + " << n;
    }
  }
}

}  // namespace jabberix
