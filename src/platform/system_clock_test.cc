// The system clock's readings against the plain form (each reading's
// seconds looked up in the zone, its nanoseconds divided), on a clock of
// the test's own; and the real clock read through the kernel's virtual
// shared object against the C library's readings.
#include "platform/system_clock.h"

#include <gtest/gtest.h>
#include <sys/auxv.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/vdso.h"

namespace jabberix {
namespace {

// The readings the fake clock gives, in turn, and how often it was read.
std::vector<struct timespec> gReadings;
std::size_t gRead = 0;
clockid_t gClockAsked = -1;

int fakeRead(clockid_t clock, struct timespec* now) {
  gClockAsked = clock;
  *now = gReadings.at(gRead++);
  return 0;
}

/// A zone an hour and a half ahead of the clock's seconds.
long zoneSecondOfDay(std::time_t t) { return static_cast<long>(((t + 5400) % 86400 + 86400) % 86400); }

TEST(SystemClock, ReadingsAreThePlainFormOfEachReading) {
  gReadings.clear();
  gRead = 0;
  // Every hundredth's edges within a second, the same second again after
  // others, seconds that wrap the local day, and the epoch's first second.
  const std::vector<std::time_t> seconds = {1700000000, 1700000001, 1700000000, 82799, 82800, 82801, 0, 1700000001};
  for (std::time_t s : seconds)
    for (long n : {0L, 1L, 9999999L, 10000000L, 10000001L, 123456789L, 989999999L, 990000000L, 999999999L})
      gReadings.push_back({s, n});
  SystemClock clock(fakeRead, CLOCK_REALTIME_COARSE, LocalOffset(zoneSecondOfDay));
  for (std::size_t i = 0; i < gReadings.size(); ++i) {
    const struct timespec r = gReadings[i];
    const auto plain = static_cast<std::uint32_t>(zoneSecondOfDay(r.tv_sec) * 100 + r.tv_nsec / 10000000);
    // Each of the three reads the clock once more.
    switch (i % 3) {
      case 0:
        ASSERT_EQ(clock.hundredths(), plain) << i;
        break;
      case 1:
        ASSERT_EQ(clock.ticks(), ticksFromHundredths(plain)) << i;
        break;
      default: {
        const TimeOfDay t = clock.timeOfDay();
        ASSERT_EQ((t.hours * 3600u + t.minutes * 60u + t.seconds) * 100u + t.hundredths, plain) << i;
      }
    }
    ASSERT_EQ(gRead, i + 1);
  }
  EXPECT_EQ(gClockAsked, CLOCK_REALTIME_COARSE);
}

TEST(SystemClock, TheVirtualSharedObjectsClockIsTheCLibrarys) {
  if (getauxval(AT_SYSINFO_EHDR) == 0) GTEST_SKIP() << "the kernel maps no virtual shared object";
  const auto direct = reinterpret_cast<SystemClock::ReadFunction>(vdsoFunction("__vdso_clock_gettime"));
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(vdsoFunction("no_such_function"), nullptr);
  for (clockid_t id : {CLOCK_REALTIME, CLOCK_REALTIME_COARSE}) {
    for (int i = 0; i < 10000; ++i) {
      struct timespec before, reading, after;
      ASSERT_EQ(clock_gettime(id, &before), 0);
      ASSERT_EQ(direct(id, &reading), 0);
      ASSERT_EQ(clock_gettime(id, &after), 0);
      const auto ns = [](const struct timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; };
      ASSERT_LE(ns(before), ns(reading)) << id;
      ASSERT_LE(ns(reading), ns(after)) << id;
    }
  }
}

// A clock kept by hand: its readings are what the last refresh() read, and
// read nothing themselves.
TEST(SystemClock, KeptReadingsAreTheLastRefresh) {
  gReadings = {{1700000000, 120000000}, {1700000000, 130000000}, {1700000001, 0}};
  gRead = 0;
  SystemClock clock(fakeRead, CLOCK_REALTIME_COARSE, LocalOffset(zoneSecondOfDay));
  ASSERT_FALSE(clock.kept());
  ASSERT_TRUE(clock.startKeeping(false));
  ASSERT_TRUE(clock.kept());
  ASSERT_EQ(gRead, 1u);
  const std::uint32_t first = static_cast<std::uint32_t>(zoneSecondOfDay(1700000000) * 100 + 12);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(clock.hundredths(), first);
    EXPECT_EQ(clock.ticks(), ticksFromHundredths(first));
  }
  EXPECT_EQ(gRead, 1u);
  clock.refresh();
  EXPECT_EQ(clock.hundredths(), first + 1);
  clock.refresh();
  EXPECT_EQ(clock.hundredths(), static_cast<std::uint32_t>(zoneSecondOfDay(1700000001) * 100));
  EXPECT_EQ(gRead, 3u);

  // Parked, each reading is one of the kernel's, until a refresh.
  gReadings.push_back({1700000001, 50000000});
  gReadings.push_back({1700000002, 70000000});
  gReadings.push_back({1700000003, 0});
  clock.park();
  EXPECT_TRUE(clock.parked());
  EXPECT_EQ(clock.hundredths(), static_cast<std::uint32_t>(zoneSecondOfDay(1700000001) * 100 + 5));
  EXPECT_EQ(clock.ticks(), ticksFromHundredths(static_cast<std::uint32_t>(zoneSecondOfDay(1700000002) * 100 + 7)));
  EXPECT_EQ(gRead, 5u);
  clock.refresh();
  EXPECT_FALSE(clock.parked());
  EXPECT_EQ(clock.hundredths(), static_cast<std::uint32_t>(zoneSecondOfDay(1700000003) * 100));
  EXPECT_EQ(gRead, 6u);
}

// The real clock keeps itself at its kReadingsBeforeKeeping-th reading, and
// from then on gives readings of the kernel's clock made by its keeper: each
// between a reading made before it and one made after. Destroying it stops
// the keeper.
TEST(SystemClock, TheRealClockKeepsItselfAfterItsFirstReadings) {
  SystemClock kernel(SystemClock::Keeping::never);
  SystemClock clock;
  for (std::uint32_t i = 1; i < SystemClock::kReadingsBeforeKeeping; ++i) clock.hundredths();
  ASSERT_FALSE(clock.kept());
  const std::uint32_t before = kernel.hundredths();
  const std::uint32_t at = clock.hundredths();
  if (!clock.kept()) GTEST_SKIP() << "no thread could be started";
  std::uint32_t last = at;
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t reading = clock.hundredths();
    const std::uint32_t after = kernel.hundredths();
    if (after < before) GTEST_SKIP() << "the readings passed midnight or the clock was set back";
    ASSERT_LE(before, reading);
    ASSERT_LE(reading, after);
    ASSERT_LE(last, reading);
    last = reading;
  }
  EXPECT_FALSE(SystemClock(SystemClock::Keeping::never).kept());
}

/// Polls until done() holds, for ten seconds at most.
template <class Done>
bool eventually(Done done) {
  for (int i = 0; i < 10000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// A keeper that nobody reads parks. The reading after is the kernel's, made
// then, and wakes the keeper, which refreshes again and parks again when
// left alone; destroying the clock ends a parked keeper.
TEST(SystemClock, AnUnreadKeeperParksAndAReadingWakesIt) {
  SystemClock kernel(SystemClock::Keeping::never);
  SystemClock clock(SystemClock::Keeping::never);
  if (!clock.startKeeping(true)) GTEST_SKIP() << "no thread could be started";
  for (int spell = 0; spell < 3; ++spell) {
    ASSERT_TRUE(eventually([&] { return clock.parked(); })) << spell;
    const std::uint32_t before = kernel.hundredths();
    const std::uint32_t reading = clock.hundredths();
    const std::uint32_t after = kernel.hundredths();
    if (after < before) GTEST_SKIP() << "the readings passed midnight or the clock was set back";
    ASSERT_LE(before, reading) << spell;
    ASSERT_LE(reading, after) << spell;
    ASSERT_TRUE(eventually([&] { return !clock.parked(); })) << spell;
  }
  ASSERT_TRUE(eventually([&] { return clock.parked(); }));
}

}  // namespace
}  // namespace jabberix
