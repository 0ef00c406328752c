#include "babble/random_source.h"

namespace jabberix {

namespace {

std::uint32_t sq(std::uint32_t x) { return x * x; }

std::uint32_t timerTicks(Platform& platform) {
  if (VirtualClock* clock = platform.virtualClock()) return clock->ticks();
  return platform.timerTicks();
}

std::uint8_t tickLow(Platform& platform) { return static_cast<std::uint8_t>(timerTicks(platform)); }

}  // namespace

std::uint16_t rotateRight16(std::uint16_t value, std::uint8_t count) {
  unsigned shift = (count + 1u) % 16u;
  if (shift == 0) return value;
  return static_cast<std::uint16_t>((value >> shift) | (value << (16u - shift)));
}

std::uint32_t timeOfDayValue(Platform& platform) {
  if (VirtualClock* clock = platform.virtualClock()) return clock->hundredths() % 65536u;
  return platform.hundredthsSinceMidnight() % 65536u;
}

void reseedFromClock(RandomSource& r, Platform& platform) {
  TimeOfDay t = platform.timeOfDay();
  r.seed = (t.seconds * 256u + t.hundredths) * 65536u + (t.hours * 256u + t.minutes);
}

void stirSeed(RandomSource& r, Platform& platform) {
  const std::uint32_t s = r.seed;
  const std::uint32_t a = r.stirAccumulator;
  switch (r.stirCounter % 8u) {
    case 2: {
      std::uint32_t t1 = timeOfDayValue(platform);
      std::uint32_t t2 = timeOfDayValue(platform);
      r.seed = sq(s + t1) + sq(s) + t2 + s;
      break;
    }
    case 3: {
      std::uint32_t t1 = timeOfDayValue(platform);
      std::uint32_t t2 = timeOfDayValue(platform);
      r.seed = sq(s + t1) + sq(a) + t2 + s;
      break;
    }
    case 4: {
      std::uint32_t t1 = timeOfDayValue(platform);
      r.seed = sq(s) + t1 + s + a;
      break;
    }
    case 5: {
      std::uint32_t t1 = timeOfDayValue(platform);
      r.seed = sq(s + a) + sq(s) + t1 + s;
      break;
    }
    case 6: {
      std::uint32_t t1 = timeOfDayValue(platform);
      std::uint32_t t2 = timeOfDayValue(platform);
      r.seed = sq(a + t1) + sq(s) + t2 + s;
      break;
    }
    default:  // variants 0, 1 and 7 leave the seed as it is
      break;
  }
  std::uint16_t r1 = randomBelow(r, 65535);
  std::uint16_t r2 = randomBelow(r, 65535);
  r.stirAccumulator = (r2 * 256u + r1) % 65536u;
  std::uint16_t r3 = randomBelow(r, 65535);
  std::uint16_t r4 = randomBelow(r, 65535);
  // A reproducible run has no unpredictable byte: it takes one from the
  // two draws just made.
  const std::uint8_t b = platform.unpredictableByte().value_or(static_cast<std::uint8_t>((r3 ^ r4) % 256u));
  std::uint8_t rotation = static_cast<std::uint8_t>(tickLow(platform) / 16u);
  r.seed = (rotateRight16(static_cast<std::uint16_t>(r.seed), rotation) + b) % 65536u;
  if (randomBelow(r, 5) == 0) {
    std::uint32_t t3 = timeOfDayValue(platform);
    if (t3 % 3u == 0) r.seed += timerTicks(platform) & 0xFFFFu;
  }
  ++r.stirCounter;
}

void mixSeedAfterOptions(RandomSource& r, Platform& platform) {
  std::uint32_t t = timeOfDayValue(platform);
  r.seed = sq(r.seed) + t + r.seed;
  std::uint8_t rotation = static_cast<std::uint8_t>(tickLow(platform) / 16u);
  r.seed = rotateRight16(static_cast<std::uint16_t>(r.seed), rotation);
}

}  // namespace jabberix
