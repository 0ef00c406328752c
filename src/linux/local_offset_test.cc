#include "linux/local_offset.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace jabberix {
namespace {

// A zone one hour ahead of the clock that moves to two hours ahead at an
// odd second, not on any quarter hour, as some zones have done (a change
// at 00:01 local time, say). Look-ups are counted.
constexpr std::time_t kChange = 1'000'000'037;

struct FakeZone {
  long lookUps = 0;
  LocalOffset offset{[this](std::time_t t) {
    ++lookUps;
    long distance = t < kChange ? 3600 : 7200;
    return static_cast<long>((t % 86400 + distance) % 86400);
  }};
};

long expected(std::time_t t) { return static_cast<long>((t % 86400 + (t < kChange ? 3600 : 7200)) % 86400); }

TEST(LocalOffset, SeesAChangeAtItsSecond) {
  FakeZone zone;
  // Readings every second across the change, from well before it.
  for (std::time_t t = kChange - 2000; t < kChange + 2000; ++t)
    ASSERT_EQ(zone.offset.secondsSinceMidnight(t), expected(t)) << "at " << t;
  // Four thousand readings cost a handful of look-ups: two a stretch, and
  // a search of the stretch that holds the change.
  EXPECT_LT(zone.lookUps, 40);
}

TEST(LocalOffset, ClockSetBackLooksUpAgain) {
  FakeZone zone;
  EXPECT_EQ(zone.offset.secondsSinceMidnight(kChange + 5), expected(kChange + 5));
  EXPECT_EQ(zone.offset.secondsSinceMidnight(kChange - 1), expected(kChange - 1));
  EXPECT_EQ(zone.offset.secondsSinceMidnight(kChange), expected(kChange));
}

TEST(LocalOffset, LocalMidnightWraps) {
  // Five and a half hours behind: 03:00 on the clock is 21:30 the day before.
  LocalOffset offset([](std::time_t t) { return static_cast<long>(((t - 19800) % 86400 + 86400) % 86400); });
  EXPECT_EQ(offset.secondsSinceMidnight(86400 * 20 + 3 * 3600), 21 * 3600 + 1800);
}

TEST(LocalOffset, SystemZoneFollowsDaylightSavingTime) {
  // A zone given by its rule needs no zone files: one hour ahead, two in
  // summer, changing on the last Sundays of March and October at 01:00 of
  // the clock.
  const char* saved = std::getenv("TZ");
  std::string savedValue = saved ? saved : "";
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  LocalOffset offset;
  const std::time_t spring = 1711846800;  // 2024-03-31 01:00:00 on the clock
  EXPECT_EQ(offset.secondsSinceMidnight(spring - 1), 1 * 3600 + 59 * 60 + 59);  // 01:59:59 local
  EXPECT_EQ(offset.secondsSinceMidnight(spring), 3 * 3600);                      // 03:00:00 local
  if (saved) {
    setenv("TZ", savedValue.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace jabberix
