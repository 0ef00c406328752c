#include "babble/random_source.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "linux/linux_platform.h"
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
  // The time-of-day value, hundredths since midnight modulo 65536, as the
  // mixing after the options takes it: from seed 0, and with the top four
  // tick bits 15 (a rotation by 16), the seed becomes that value.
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
    p.ticks.push_back(0xF0);
    RandomSource r{.seed = 0};
    mixSeedAfterOptions(r, p);
    EXPECT_EQ(r.seed, c.value) << int(c.time.hours) << ":" << int(c.time.minutes);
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
  // The four draws leave 870078620, whose low half is 22684.
  struct ByteCase {
    std::uint8_t byte;
    std::uint32_t seed;  // (22684 + byte) mod 65536, advanced once
  };
  for (const ByteCase& c : {ByteCase{0, 3532794637u}, ByteCase{177, 1618309762u}, ByteCase{255, 3540888584u}}) {
    RecordingPlatform p;
    p.ticks.push_back(0xF0);
    p.bytes.push_back(c.byte);
    RandomSource r{.seed = 0};
    stirSeed(r, p);
    EXPECT_EQ(r.seed, c.seed) << int(c.byte);
  }
}

// The seed each variant puts in place before the draws, checked through
// the accumulator that the next two draws make of it (the values from a
// model of the stirring written apart from the program), and the readings
// of the time of day the variant makes before them.
TEST(RandomSource, StirVariantsReplaceTheSeedAndReadTheClock) {
  struct Variant {
    unsigned timeReadings;
    std::uint32_t accumulator;
  };
  const Variant variants[8] = {{0, 32591}, {0, 32591}, {2, 60870}, {2, 63546},
                               {1, 4694},  {1, 1186},  {2, 48641}, {0, 32591}};
  const std::uint32_t s = 0xDEADBEEF, a = 0x1357;
  const TimeOfDay time1{0, 0, 12, 34}, time2{0, 1, 2, 3};  // 1234 and 6203
  for (unsigned v = 0; v < 8; ++v) {
    RecordingPlatform p;
    p.times = {time1, time2};
    RandomSource r{.seed = s, .stirAccumulator = a, .stirCounter = static_cast<std::uint16_t>(v)};
    stirSeed(r, p);
    EXPECT_EQ(r.stirAccumulator, variants[v].accumulator) << "variant " << v;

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
    EXPECT_EQ(p->hundredthsSinceMidnight(), 887297u);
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

// Whole runs of the random source as a reproducible run makes them: the
// seed from the clock, the mixing, then sixteen steps, which take every
// variant twice. The expected seeds come from a model of the stirring
// written apart from the program. The scripted platform and the Linux
// platform with the same seed give the same seeds.
TEST(RandomSource, ReproducibleRunsGiveTheSeedsOfTheModel) {
  struct Case {
    std::uint32_t start;  // where the virtual clock starts
    std::uint32_t reseeded, mixed;
    std::vector<std::uint32_t> seeds;
    std::uint32_t accumulator;
  };
  const Case cases[] = {
      {4242,
       707395584u,
       34889u,
       {3434736269u, 4117859741u, 1746142088u, 272181731u, 2299502225u, 4126254598u, 1326407304u, 394152029u,
        519382525u, 1436600366u, 574779966u, 4085224547u, 138487377u, 2814953730u, 2291928644u, 363967433u},
       2183u},
      // Midnight passes during the steps.
      {8639990,
       995759931u,
       39282u,
       {3887476935u, 3282992013u, 1396541269u, 821200211u, 1905350197u, 1711835292u, 3985945941u, 3321941377u,
        4142771676u, 3700466604u, 1070701925u, 17927722u, 2682779747u, 1997684539u, 3494886005u, 3784707004u},
       50778u},
  };
  for (const Case& c : cases) {
    ScriptedPlatform scripted(c.start);
    LinuxPlatform linux(c.start);
    for (Platform* p : {static_cast<Platform*>(&scripted), static_cast<Platform*>(&linux)}) {
      SCOPED_TRACE(p == &scripted ? "scripted, start " + std::to_string(c.start)
                                  : "Linux, start " + std::to_string(c.start));
      RandomSource r;
      reseedFromClock(r, *p);
      EXPECT_EQ(r.seed, c.reseeded);
      mixSeedAfterOptions(r, *p);
      EXPECT_EQ(r.seed, c.mixed);
      for (std::size_t i = 0; i < c.seeds.size(); ++i) {
        stirSeed(r, *p);
        EXPECT_EQ(r.seed, c.seeds[i]) << "step " << i;
      }
      EXPECT_EQ(r.stirAccumulator, c.accumulator);
      EXPECT_EQ(r.stirCounter, 16u);
    }
  }
}

}  // namespace
}  // namespace jabberix
