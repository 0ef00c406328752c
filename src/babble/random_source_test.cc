#include "babble/random_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/linux_platform.h"
#include "support/plain_stir_seed.h"
#include "support/scripted_platform.h"

namespace jabberix {
namespace {

/// A scripted platform that also notes every reading in the order made.
class RecordingPlatform : public ScriptedPlatform {
 public:
  using ScriptedPlatform::ScriptedPlatform;
  std::vector<std::string> log;

  TimeOfDay timeOfDay() override {
    log.push_back("time");
    return ScriptedPlatform::timeOfDay();
  }
  std::uint32_t timerTicks() override {
    log.push_back("ticks");
    return ScriptedPlatform::timerTicks();
  }
  std::optional<std::uint8_t> unpredictableByte() override {
    log.push_back("byte");
    return ScriptedPlatform::unpredictableByte();
  }
};

TEST(RandomSource, AdvanceAndDraw) {
  RandomSource r{.seed = 0};
  advanceSeed(r);
  EXPECT_EQ(r.seed, 1u);

  // From seed 0 the new seed is 1, whose upper half is 0: every range draws 0.
  for (std::uint16_t n : {1, 2, 5, 100, 65535}) {
    r.seed = 0;
    EXPECT_EQ(randomBelow(r, n), 0) << n;
  }

  r.seed = 1;
  EXPECT_EQ(randomBelow(r, 100), 56);  // 2056 mod 100
  EXPECT_EQ(r.seed, 134775814u);       // 0x08088406

  // A range of 0 draws 0 but still moves the seed on.
  r.seed = 1;
  EXPECT_EQ(randomBelow(r, 0), 0);
  EXPECT_EQ(r.seed, 134775814u);
}

TEST(RandomSource, FullRangeDrawNeverGivesItsBound) {
  // Seeds whose next value has the upper half 0xFFFF and 0xFFFE.
  RandomSource r{.seed = 2112050995u};
  EXPECT_EQ(randomBelow(r, 65535), 0);
  EXPECT_EQ(r.seed, 0xFFFF0000u);
  r.seed = 1298181734u;
  EXPECT_EQ(randomBelow(r, 65535), 0);
  EXPECT_EQ(r.seed, 0xFFFFFFFFu);
  r.seed = 3575011123u;
  EXPECT_EQ(randomBelow(r, 65535), 65534);
}

TEST(RandomSource, TimeOfDayValueAndReseed) {
  struct Case {
    TimeOfDay time;
    std::uint32_t value;
  };
  const Case cases[] = {
      {{12, 34, 56, 78}, 7694},  {{0, 10, 55, 35}, 65535}, {{0, 10, 55, 36}, 0},
      {{23, 59, 59, 99}, 54783}, {{0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    ScriptedPlatform p;
    p.times.push_back(c.time);
    EXPECT_EQ(timeOfDayValue(p), c.value) << int(c.time.hours) << ":" << int(c.time.minutes);
  }

  ScriptedPlatform p;
  p.times.push_back({12, 34, 56, 78});
  RandomSource r;
  reseedFromClock(r, p);
  EXPECT_EQ(r.seed, 944639010u);  // 0x384E0C22: seconds, hundredths, hours, minutes
}

TEST(RandomSource, RotateRight16) {
  struct Case {
    std::uint16_t value;
    std::uint8_t count;
    std::uint16_t expected;
  };
  const Case cases[] = {
      {1, 0, 32768},          {1, 15, 1},           {0x1234, 3, 0x4123},
      {0x8001, 1, 0x6000},    {0xABCD, 7, 0xCDAB},  {0x1234, 255, 0x1234},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rotateRight16(c.value, c.count), c.expected) << c.value << " by " << int(c.count);
}

// Every branch of the stirring step, from seed 0 and variant 0 (which leaves
// the seed as it is). From seed 0 the four full-range draws are 0, 2056,
// 56429 and 13276, so the accumulator becomes 2056 * 256 mod 65536 = 2048
// and, with no unpredictable byte, the byte is (56429 ^ 13276) mod 256 = 177.
TEST(RandomSource, StirSeedDrawsAndReadingsInOrder) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> ticks;
    std::optional<TimeOfDay> t3;
    std::vector<std::string> log;
    std::uint32_t seed;
  };
  const Case cases[] = {
      // Rotation by 16 (no change), the fifth draw is 3: nothing more read.
      {"fifth draw not 0", {0xF0}, std::nullopt, {"byte", "ticks"}, 1618309762u},
      // Rotation by 2; the fifth draw is 0 and t3 = 4, no multiple of 3.
      {"t3 not a multiple of 3", {0x13}, TimeOfDay{0, 0, 0, 4}, {"byte", "ticks", "time"}, 2189939257u},
      // As before with t3 = 3: the tick word's low 16 bits (0x2345) are added.
      {"tick word added",
       {0x13, 0x12345},
       TimeOfDay{0, 0, 0, 3},
       {"byte", "ticks", "time", "ticks"},
       2189939257u + 0x2345u},
  };
  for (const Case& c : cases) {
    RecordingPlatform p;
    p.ticks.assign(c.ticks.begin(), c.ticks.end());
    if (c.t3) p.times.push_back(*c.t3);
    RandomSource r{.seed = 0};
    stirSeed(r, p);
    EXPECT_EQ(p.log, c.log) << c.what;
    EXPECT_EQ(r.seed, c.seed) << c.what;
    EXPECT_EQ(r.stirAccumulator, 2048u) << c.what;
    EXPECT_EQ(r.stirCounter, 1u) << c.what;
    EXPECT_TRUE(p.ticks.empty() && p.times.empty()) << c.what;
  }

  // An unpredictable byte takes the place of the one from the draws: with
  // no rotation it is added to the low half of the seed after the four
  // draws, and the fifth draw moves that on (177 gives the seed of the
  // first case, whose byte came from the draws).
  RandomSource afterFour{.seed = 0};
  for (int i = 0; i < 4; ++i) advanceSeed(afterFour);
  for (std::uint8_t byte : {0, 177, 255}) {
    RecordingPlatform p;
    p.ticks.push_back(0xF0);
    p.bytes.push_back(byte);
    RandomSource r{.seed = 0};
    stirSeed(r, p);
    RandomSource expected{.seed = (afterFour.seed % 65536u + byte) % 65536u};
    advanceSeed(expected);
    EXPECT_EQ(r.seed, expected.seed) << int(byte);
  }
}

// The seed each variant puts in place before the draws, checked through
// the accumulator that the next two draws make of it.
TEST(RandomSource, StirVariantsReplaceTheSeedAndReadTheClock) {
  using Formula = std::function<std::uint32_t(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)>;
  auto sq = [](std::uint32_t x) { return x * x; };
  struct Variant {
    unsigned timeReadings;
    Formula seed;  // (S, A, t1, t2)
  };
  const Variant variants[8] = {
      {0, [](auto s, auto, auto, auto) { return s; }},
      {0, [](auto s, auto, auto, auto) { return s; }},
      {2, [&](auto s, auto, auto t1, auto t2) { return sq(s + t1) + sq(s) + t2 + s; }},
      {2, [&](auto s, auto a, auto t1, auto t2) { return sq(s + t1) + sq(a) + t2 + s; }},
      {1, [&](auto s, auto a, auto t1, auto) { return sq(s) + t1 + s + a; }},
      {1, [&](auto s, auto a, auto t1, auto) { return sq(s + a) + sq(s) + t1 + s; }},
      {2, [&](auto s, auto a, auto t1, auto t2) { return sq(a + t1) + sq(s) + t2 + s; }},
      {0, [](auto s, auto, auto, auto) { return s; }},
  };
  const std::uint32_t s = 0xDEADBEEF, a = 0x1357;
  const TimeOfDay time1{0, 0, 12, 34}, time2{0, 1, 2, 3};  // 1234 and 6203
  for (unsigned v = 0; v < 8; ++v) {
    RecordingPlatform p;
    p.times = {time1, time2};
    RandomSource r{.seed = s, .stirAccumulator = a, .stirCounter = static_cast<std::uint16_t>(v)};
    stirSeed(r, p);

    RandomSource probe{.seed = variants[v].seed(s, a, 1234, 6203)};
    unsigned r1 = randomBelow(probe, 65535);
    unsigned r2 = randomBelow(probe, 65535);
    EXPECT_EQ(r.stirAccumulator, (r2 * 256 + r1) % 65536) << "variant " << v;

    unsigned before = 0;
    while (before < p.log.size() && p.log[before] == "time") ++before;
    ASSERT_LT(before, p.log.size()) << "variant " << v;
    EXPECT_EQ(p.log[before], "byte") << "variant " << v;
    EXPECT_EQ(before, variants[v].timeReadings) << "variant " << v;
  }
}

TEST(RandomSource, VariantCycleRunsOnAcrossTheCounterWrap) {
  const unsigned expected[8] = {0, 0, 2, 2, 1, 1, 2, 0};
  auto readingsBeforeByte = [](RecordingPlatform& p, RandomSource& r) {
    p.log.clear();
    stirSeed(r, p);
    unsigned n = 0;
    while (p.log[n] == "time") ++n;
    return n;
  };
  RecordingPlatform p(12345);  // the virtual clock serves every reading
  RandomSource r;
  for (unsigned step = 0; step < 9; ++step)
    EXPECT_EQ(readingsBeforeByte(p, r), expected[step % 8]) << "step " << step;
  EXPECT_EQ(r.stirCounter, 9u);

  r.stirCounter = 65535;  // variant 7, then the counter wraps to 0
  EXPECT_EQ(readingsBeforeByte(p, r), 0u);
  EXPECT_EQ(r.stirCounter, 0u);
  for (unsigned v = 0; v < 8; ++v) EXPECT_EQ(readingsBeforeByte(p, r), expected[v]) << "after the wrap, " << v;
}

TEST(RandomSource, MixSeedAfterOptions) {
  struct Case {
    std::uint32_t seed;
    TimeOfDay time;
    std::uint32_t ticks;
    std::uint32_t expected;
  };
  const Case cases[] = {
      // 3*3 + 5 + 3 = 0x11, rotated right by 2.
      {3, {0, 0, 0, 5}, 0x10, 0x4004},
      // 1 + 5 + 0xFFFFFFFF wraps to 5; the top four tick bits 15 rotate by 16.
      {0xFFFFFFFFu, {0, 0, 0, 5}, 0xF0, 5},
      // sq(0x12345678) + 0 + 0x12345678 = 0x30292EB8 (mod 2^32); 0x2EB8 by 1.
      {0x12345678u, {0, 0, 0, 0}, 0x0F, 0x175C},
  };
  for (const Case& c : cases) {
    RecordingPlatform p;
    p.times.push_back(c.time);
    p.ticks.push_back(c.ticks);
    RandomSource r{.seed = c.seed};
    mixSeedAfterOptions(r, p);
    EXPECT_EQ(r.seed, c.expected) << c.seed;
    EXPECT_EQ(p.log, (std::vector<std::string>{"time", "ticks"}));
  }
  // Whatever the seed, the upper half is 0 afterwards.
  for (std::uint32_t seed : {0x80000000u, 0xFFFF0001u, 0x7FFFFFFFu}) {
    ScriptedPlatform p(seed);
    RandomSource r{.seed = seed};
    mixSeedAfterOptions(r, p);
    EXPECT_EQ(r.seed >> 16, 0u) << seed;
  }
}

// The clock of a reproducible run: it starts at the seed modulo a day of
// hundredths and moves on by one at every reading, of the time of day and
// of the tick counter alike.
TEST(VirtualClock, StartsAtTheSeedAndStepsAtEveryReading) {
  ScriptedPlatform scripted(4294967295u);
  LinuxPlatform real(4294967295u);
  for (Platform* p : {static_cast<Platform*>(&scripted), static_cast<Platform*>(&real)}) {
    // 4294967295 mod 8640000 = 887295: 02:27:52.95.
    TimeOfDay t = p->timeOfDay();
    EXPECT_EQ(int(t.hours), 2);
    EXPECT_EQ(int(t.minutes), 27);
    EXPECT_EQ(int(t.seconds), 52);
    EXPECT_EQ(int(t.hundredths), 95);
    EXPECT_EQ(p->timerTicks(), 161545u);  // 887296 * 1573040 / 8640000
    EXPECT_EQ(timeOfDayValue(*p), 887297u % 65536u);
  }

  // The last hundredth of the day, then midnight.
  ScriptedPlatform p(8639999);
  EXPECT_EQ(p.timerTicks(), 1573039u);
  EXPECT_EQ(p.timerTicks(), 0u);
  TimeOfDay t = p.timeOfDay();
  EXPECT_EQ(int(t.hours) + int(t.minutes) + int(t.seconds), 0);
  EXPECT_EQ(int(t.hundredths), 1);

  // About 18.2 ticks a second.
  ScriptedPlatform second(100);
  EXPECT_EQ(second.timerTicks(), 18u);
  ScriptedPlatform day(8640000 + 55);  // a whole day later is the same time
  EXPECT_EQ(day.timerTicks(), 10u);
}

// A reproducible run's random source reads the virtual clock directly; the
// same clock read through the platform's calls gives the same seeds.
TEST(VirtualClock, ReadDirectlyGivesTheSeedsOfTheCalls) {
  for (std::uint32_t start : {0u, 8639990u, 4294967295u}) {
    LinuxPlatform direct(start);
    ScriptedPlatform called(start);
    ASSERT_NE(direct.virtualClock(), nullptr);
    ASSERT_EQ(called.virtualClock(), nullptr);
    RandomSource a{.seed = start}, b{.seed = start};
    mixSeedAfterOptions(a, direct);
    mixSeedAfterOptions(b, called);
    for (int i = 0; i < 100000; ++i) {
      stirSeed(a, direct);
      stirSeed(b, called);
      ASSERT_EQ(a.seed, b.seed) << "start " << start << " step " << i;
      ASSERT_EQ(a.stirAccumulator, b.stirAccumulator);
    }
    EXPECT_EQ(direct.timerTicks(), called.timerTicks());  // both clocks read as often
  }
  EXPECT_EQ(LinuxPlatform(std::nullopt).virtualClock(), nullptr);
}

}  // namespace
}  // namespace jabberix

namespace jabberix {
namespace {

/// The stirring step in its plain form, every reading through the
/// platform's calls and the variant by a switch: what stirSeed() must give
/// on every clock.
void plainStirSeed(RandomSource& r, Platform& p) {
  test_support::PlatformReadings readings{p};
  test_support::plainStirSeed(r, readings);
}

/// Steps from the same state by stirSeed() on `direct` and by the plain
/// form on `called`; the first step after which they part is the failure.
::testing::AssertionResult sameSteps(const RandomSource& from, Platform& direct, Platform& called, int steps) {
  RandomSource a = from, b = from;
  for (int i = 0; i < steps; ++i) {
    stirSeed(a, direct);
    plainStirSeed(b, called);
    if (a.seed != b.seed || a.stirAccumulator != b.stirAccumulator || a.stirCounter != b.stirCounter)
      return ::testing::AssertionFailure() << "step " << i << ": seed " << a.seed << " against " << b.seed
                                           << ", accumulator " << a.stirAccumulator << " against "
                                           << b.stirAccumulator;
  }
  return ::testing::AssertionSuccess();
}

// From random states (seed, accumulator, step counter, the clock's start,
// some just before midnight), many steps of stirSeed() on the virtual clock
// and on a system clock, both read directly, against the plain form read
// through the calls: the same seeds, from the same readings.
TEST(RandomSource, StirSeedMatchesThePlainFormFromRandomStates) {
  std::mt19937 random(20261222);
  auto state = [&random] {
    return RandomSource{.seed = static_cast<std::uint32_t>(random()),
                        .stirAccumulator = static_cast<std::uint32_t>(random() % 65536u),
                        .stirCounter = static_cast<std::uint16_t>(random())};
  };
  for (int trial = 0; trial < 200; ++trial) {
    const std::uint32_t start =
        trial % 4 == 0 ? kHundredthsPerDay - 1 - random() % 50u : random() % kHundredthsPerDay;
    LinuxPlatform direct(start);
    ScriptedPlatform called(start);
    ASSERT_NE(direct.virtualClock(), nullptr);
    ASSERT_TRUE(sameSteps(state(), direct, called, 500)) << "start " << start;
    ASSERT_EQ(direct.timerTicks(), called.timerTicks()) << "start " << start;
  }

  // Each of the four full-range draws on an upper half of 65535, which
  // draws 0: the seeds that many steps back lead there.
  auto back = [](std::uint32_t seed, int steps) {
    std::uint32_t inverse = 134775813u;  // Newton's steps to 1 / 134775813 mod 2^32
    for (int i = 0; i < 5; ++i) inverse *= 2u - 134775813u * inverse;
    for (int i = 0; i < steps; ++i) seed = (seed - 1u) * inverse;
    return seed;
  };
  for (int draw = 1; draw <= 4; ++draw) {
    for (std::uint16_t counter : {0, 1, 7}) {  // variants that leave the seed as it is
      LinuxPlatform direct(777);
      ScriptedPlatform called(777);
      const RandomSource from{.seed = back(0xFFFF1234u, draw), .stirCounter = counter};
      RandomSource probe = from;
      for (int i = 0; i < draw; ++i) advanceSeed(probe);
      ASSERT_EQ(probe.seed >> 16, 0xFFFFu);
      EXPECT_TRUE(sameSteps(from, direct, called, 1)) << "draw " << draw;
    }
  }
}

}  // namespace
}  // namespace jabberix
