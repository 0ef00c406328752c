#include "babble/random_source.h"

#include <optional>


namespace jabberix {

namespace {

std::uint32_t sq(std::uint32_t x) { return x * x; }

/// The clock as a platform without a clock of its own to hand offers it:
/// through its calls.
struct PlatformCalls {
  Platform& platform;
  std::uint32_t hundredths() { return platform.hundredthsSinceMidnight(); }
  std::uint32_t ticks() { return platform.timerTicks(); }
};

/// Calls read(clock) with the clock the platform reads: its virtual clock
/// directly, else its calls.
template <class Read>
decltype(auto) withClock(Platform& platform, Read read) {
  if (VirtualClock* clock = platform.virtualClock()) return read(*clock);
  PlatformCalls calls{platform};
  return read(calls);
}

template <class Clock>
std::uint32_t timeOfDayValueOf(Clock& clock) {
  return clock.hundredths() % 65536u;
}

template <class Clock>
std::uint8_t tickLow(Clock& clock) {
  return static_cast<std::uint8_t>(clock.ticks());
}

/// randomBelow(r, 65535) without the division: the upper half of the seed
/// is below 65536, so 65535 alone is taken to 0.
std::uint16_t drawBelow65535(RandomSource& r) {
  advanceSeed(r);
  const std::uint32_t v = r.seed >> 16;
  return static_cast<std::uint16_t>(v == 65535u ? 0u : v);
}

/// The seed a variant of the stirring step puts in place before its draws:
///   sq(X) + sq(Y) + Z + s
/// of the seed s, the accumulator a and the clock's readings t1 and t2,
/// each of X, Y and Z the sum of those its masks keep. Variants 0, 1 and 7
/// keep none and so leave the seed as it is. The variant moves on at every
/// step; taken by a switch, it was an indirect jump that a run's mix of
/// branches mispredicted in three steps of four.
struct StirVariant {
  std::uint32_t readings;  ///< of the clock, made before the draws
  std::uint32_t xs, xa, xt1, ys, ya, zt1, zt2, za;
};

constexpr std::uint32_t K = ~0u;
constexpr StirVariant kStirVariants[8] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},  // s
    {0, 0, 0, 0, 0, 0, 0, 0, 0},  // s
    {2, K, 0, K, K, 0, 0, K, 0},  // sq(s + t1) + sq(s) + t2 + s
    {2, K, 0, K, 0, K, 0, K, 0},  // sq(s + t1) + sq(a) + t2 + s
    {1, K, 0, 0, 0, 0, K, 0, K},  // sq(s) + t1 + s + a
    {1, K, K, 0, K, 0, K, 0, 0},  // sq(s + a) + sq(s) + t1 + s
    {2, 0, K, K, K, 0, 0, K, 0},  // sq(a + t1) + sq(s) + t2 + s
    {0, 0, 0, 0, 0, 0, 0, 0, 0},  // s
};

std::uint32_t variantSeed(const StirVariant& v, std::uint32_t s, std::uint32_t a, std::uint32_t t1,
                          std::uint32_t t2) {
  std::uint32_t x = (s & v.xs) + (a & v.xa) + (t1 & v.xt1);
  std::uint32_t y = (s & v.ys) + (a & v.ya);
  std::uint32_t z = (t1 & v.zt1) + (t2 & v.zt2) + (a & v.za);
  return sq(x) + sq(y) + z + s;
}

/// The seed from the rotation of its low half by the tick reading's top
/// four bits, and the unpredictable byte added.
std::uint32_t rotatedWithByte(std::uint32_t seed, std::uint8_t ticks, std::uint8_t byte) {
  std::uint8_t rotation = static_cast<std::uint8_t>(ticks / 16u);
  return (rotateRight16(static_cast<std::uint16_t>(seed), rotation) + byte) % 65536u;
}

/// The stirring step on a clock read through the platform's calls.
template <class Clock>
void stirSeedWith(RandomSource& r, Clock& clock, Platform& platform) {
  const StirVariant& variant = kStirVariants[r.stirCounter % 8u];
  std::uint32_t t1 = 0, t2 = 0;
  if (variant.readings >= 1) t1 = timeOfDayValueOf(clock);
  if (variant.readings >= 2) t2 = timeOfDayValueOf(clock);
  r.seed = variantSeed(variant, r.seed, r.stirAccumulator, t1, t2);
  std::uint16_t r1 = drawBelow65535(r);
  std::uint16_t r2 = drawBelow65535(r);
  r.stirAccumulator = (r2 * 256u + r1) % 65536u;
  std::uint16_t r3 = drawBelow65535(r);
  std::uint16_t r4 = drawBelow65535(r);
  const std::optional<std::uint8_t> byte = platform.unpredictableByte();
  const std::uint8_t ticks = tickLow(clock);
  // A reproducible run has no unpredictable byte: it takes one from the
  // two draws just made.
  r.seed = rotatedWithByte(r.seed, ticks, byte.value_or(static_cast<std::uint8_t>((r3 ^ r4) % 256u)));
  if (randomBelow(r, 5) == 0) {
    std::uint32_t t3 = timeOfDayValueOf(clock);
    if (t3 % 3u == 0) r.seed += clock.ticks() & 0xFFFFu;
  }
  ++r.stirCounter;
}

/// The stirring step of a reproducible run, on its virtual clock: the same
/// readings, each the one after the one before, taken without a branch on
/// how many the step makes. Such a run has no unpredictable byte, and the
/// platform is not asked for one.
void stirSeedWith(RandomSource& r, VirtualClock& clock, Platform&) {
  const StirVariant& variant = kStirVariants[r.stirCounter % 8u];
  std::uint32_t h = clock.peek();
  const std::uint32_t t1 = h % 65536u;
  const std::uint32_t t2 = VirtualClock::after(h, 1) % 65536u;
  h = VirtualClock::after(h, variant.readings);
  r.seed = variantSeed(variant, r.seed, r.stirAccumulator, t1, t2);
  std::uint16_t r1 = drawBelow65535(r);
  std::uint16_t r2 = drawBelow65535(r);
  r.stirAccumulator = (r2 * 256u + r1) % 65536u;
  std::uint16_t r3 = drawBelow65535(r);
  std::uint16_t r4 = drawBelow65535(r);
  const auto ticks = static_cast<std::uint8_t>(ticksFromHundredths(h));
  h = VirtualClock::after(h, 1);
  r.seed = rotatedWithByte(r.seed, ticks, static_cast<std::uint8_t>((r3 ^ r4) % 256u));
  // The rest by a branch, as it is taken one step in five: made with masks
  // it put its arithmetic into every step and measured no faster.
  std::uint32_t readings = variant.readings + 1u;
  if (randomBelow(r, 5) == 0) {
    ++readings;
    if ((h % 65536u) % 3u == 0) {
      r.seed += ticksFromHundredths(VirtualClock::after(h, 1)) & 0xFFFFu;
      ++readings;
    }
  }
  clock.skip(readings);
  ++r.stirCounter;
}

}  // namespace

std::uint16_t rotateRight16(std::uint16_t value, std::uint8_t count) {
  unsigned shift = (count + 1u) % 16u;
  if (shift == 0) return value;
  return static_cast<std::uint16_t>((value >> shift) | (value << (16u - shift)));
}

std::uint32_t timeOfDayValue(Platform& platform) {
  return withClock(platform, [](auto& clock) { return timeOfDayValueOf(clock); });
}

void reseedFromClock(RandomSource& r, Platform& platform) {
  TimeOfDay t = platform.timeOfDay();
  r.seed = (t.seconds * 256u + t.hundredths) * 65536u + (t.hours * 256u + t.minutes);
}

void stirSeed(RandomSource& r, Platform& platform) {
  withClock(platform, [&](auto& clock) { stirSeedWith(r, clock, platform); });
}

void mixSeedAfterOptions(RandomSource& r, Platform& platform) {
  withClock(platform, [&](auto& clock) {
    std::uint32_t t = timeOfDayValueOf(clock);
    r.seed = sq(r.seed) + t + r.seed;
    std::uint8_t rotation = static_cast<std::uint8_t>(tickLow(clock) / 16u);
    r.seed = rotateRight16(static_cast<std::uint16_t>(r.seed), rotation);
  });
}

}  // namespace jabberix
