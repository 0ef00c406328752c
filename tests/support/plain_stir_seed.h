// The stirring step in its plain form: the variant chosen by a switch and
// each reading made where the variant makes it. stirSeed() (babble/
// random_source.h) chooses its variant by masks and reads its clock
// directly; its tests and benchmark set it against this.
#pragma once

#include <cstdint>
#include <optional>

#include "babble/random_source.h"

namespace jabberix::test_support {

/// Readings: hundredths() (the time of day as hundredths since midnight),
/// ticks() and unpredictableByte(), taken in the order stirSeed() takes them.
template <class Readings>
void plainStirSeed(RandomSource& r, Readings& readings) {
  auto sq = [](std::uint32_t x) { return x * x; };
  auto time = [&readings] { return readings.hundredths() % 65536u; };
  const std::uint32_t s = r.seed, a = r.stirAccumulator;
  switch (r.stirCounter % 8u) {
    case 2: {
      std::uint32_t t1 = time(), t2 = time();
      r.seed = sq(s + t1) + sq(s) + t2 + s;
      break;
    }
    case 3: {
      std::uint32_t t1 = time(), t2 = time();
      r.seed = sq(s + t1) + sq(a) + t2 + s;
      break;
    }
    case 4:
      r.seed = sq(s) + time() + s + a;
      break;
    case 5:
      r.seed = sq(s + a) + sq(s) + time() + s;
      break;
    case 6: {
      std::uint32_t t1 = time(), t2 = time();
      r.seed = sq(a + t1) + sq(s) + t2 + s;
      break;
    }
    default:
      break;
  }
  std::uint16_t r1 = randomBelow(r, 65535), r2 = randomBelow(r, 65535);
  r.stirAccumulator = (r2 * 256u + r1) % 65536u;
  std::uint16_t r3 = randomBelow(r, 65535), r4 = randomBelow(r, 65535);
  std::optional<std::uint8_t> byte = readings.unpredictableByte();
  auto ticks = static_cast<std::uint8_t>(readings.ticks());
  std::uint8_t b = byte.value_or(static_cast<std::uint8_t>((r3 ^ r4) % 256u));
  r.seed = (rotateRight16(static_cast<std::uint16_t>(r.seed), static_cast<std::uint8_t>(ticks / 16u)) + b) % 65536u;
  if (randomBelow(r, 5) == 0 && time() % 3u == 0) r.seed += readings.ticks() & 0xFFFFu;
  ++r.stirCounter;
}

/// Every reading through the platform's calls.
struct PlatformReadings {
  Platform& platform;
  std::uint32_t hundredths() { return platform.hundredthsSinceMidnight(); }
  std::uint32_t ticks() { return platform.timerTicks(); }
  std::optional<std::uint8_t> unpredictableByte() { return platform.unpredictableByte(); }
};

}  // namespace jabberix::test_support
