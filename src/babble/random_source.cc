#include "babble/random_source.h"

#include <optional>

namespace jabberix {

namespace {

std::uint32_t sq(std::uint32_t x) { return x * x; }

/// Hundredths of a second since midnight, modulo 65536.
std::uint32_t timeOfDayValue(Platform& platform) { return platform.hundredthsSinceMidnight() % 65536u; }

}  // namespace

std::uint16_t rotateRight16(std::uint16_t value, std::uint8_t count) {
  unsigned shift = (count + 1u) % 16u;
  if (shift == 0) return value;
  return static_cast<std::uint16_t>((value >> shift) | (value << (16u - shift)));
}

void reseedFromClock(RandomSource& r, Platform& platform) {
  TimeOfDay t = platform.timeOfDay();
  r.seed = (t.seconds * 256u + t.hundredths) * 65536u + (t.hours * 256u + t.minutes);
}

void stirSeed(RandomSource& r, Platform& platform) {
  // 1. The variant replaces the seed, every term formed from the seed and
  // the accumulator as they stand; t1 is read before t2.
  const std::uint32_t s = r.seed, a = r.stirAccumulator;
  switch (r.stirCounter % 8u) {
    case 2: {
      const std::uint32_t t1 = timeOfDayValue(platform), t2 = timeOfDayValue(platform);
      r.seed = sq(s + t1) + sq(s) + t2 + s;
      break;
    }
    case 3: {
      const std::uint32_t t1 = timeOfDayValue(platform), t2 = timeOfDayValue(platform);
      r.seed = sq(s + t1) + sq(a) + t2 + s;
      break;
    }
    case 4:
      r.seed = sq(s) + timeOfDayValue(platform) + s + a;
      break;
    case 5:
      r.seed = sq(s + a) + sq(s) + timeOfDayValue(platform) + s;
      break;
    case 6: {
      const std::uint32_t t1 = timeOfDayValue(platform), t2 = timeOfDayValue(platform);
      r.seed = sq(a + t1) + sq(s) + t2 + s;
      break;
    }
    default:  // 0, 1 and 7 leave the seed as it is
      break;
  }
  // 2. Two draws make the accumulator.
  const std::uint16_t r1 = randomBelow(r, 65535);
  const std::uint16_t r2 = randomBelow(r, 65535);
  r.stirAccumulator = (r2 * 256u + r1) % 65536u;
  // 3. Two more, and the unpredictable byte: a reproducible run has none,
  // and takes one from these two draws.
  const std::uint16_t r3 = randomBelow(r, 65535);
  const std::uint16_t r4 = randomBelow(r, 65535);
  const std::uint8_t b = platform.unpredictableByte().value_or(static_cast<std::uint8_t>((r3 ^ r4) % 256u));
  // 4. The low half rotated by the top four bits of the tick, the byte added.
  const std::uint8_t rotation = static_cast<std::uint8_t>(tickLow(platform) / 16u);
  r.seed = (rotateRight16(static_cast<std::uint16_t>(r.seed), rotation) + b) % 65536u;
  // 5. One step in five, on a time that is a multiple of 3, the tick word.
  if (randomBelow(r, 5) == 0) {
    const std::uint32_t t3 = timeOfDayValue(platform);
    if (t3 % 3u == 0) r.seed += platform.timerTicks() & 0xFFFFu;
  }
  // 6. The step counted: it picks the next step's variant.
  ++r.stirCounter;
}

void mixSeedAfterOptions(RandomSource& r, Platform& platform) {
  const std::uint32_t t = timeOfDayValue(platform);
  r.seed = sq(r.seed) + t + r.seed;
  const std::uint8_t rotation = static_cast<std::uint8_t>(tickLow(platform) / 16u);
  r.seed = rotateRight16(static_cast<std::uint16_t>(r.seed), rotation);
}

}  // namespace jabberix
