// The RandomSource: a 32-bit linear congruential generator whose draws come
// from the upper half of its seed, seeded from the time of day and stirred
// with the clock, the timer ticks and an unpredictable byte.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace jabberix {

struct RandomSource {
  std::uint32_t seed = 0;
  std::uint32_t stirAccumulator = 0;  ///< carried from one stirSeed to the next
  std::uint16_t stirCounter = 0;      ///< stirSeed steps taken; mod 8 picks the variant
};

/// seed := seed * 134775813 + 1, modulo 2^32.
constexpr void advanceSeed(RandomSource& r) { r.seed = r.seed * 134775813u + 1u; }

/// A draw below n from a seed just advanced: its upper 16 bits modulo n; 0
/// for n = 0.
constexpr std::uint16_t drawnBelow(std::uint32_t seed, std::uint16_t n) {
  return n == 0 ? 0 : static_cast<std::uint16_t>((seed >> 16) % n);
}

/// Advances the seed and returns drawnBelow(n) of it.
inline std::uint16_t randomBelow(RandomSource& r, std::uint16_t n) {
  advanceSeed(r);
  return drawnBelow(r.seed, n);
}

/// The 16-bit value rotated right by count + 1 positions.
std::uint16_t rotateRight16(std::uint16_t value, std::uint8_t count);

/// The low 8 bits of the timer tick counter.
inline std::uint8_t tickLow(Platform& platform) { return static_cast<std::uint8_t>(platform.timerTicks()); }

/// seed := (seconds * 256 + hundredths) * 65536 + hours * 256 + minutes.
void reseedFromClock(RandomSource& r, Platform& platform);

/// One stirring step: one of eight variants by stirCounter, then five draws,
/// the unpredictable byte (in a reproducible run, the low byte of the
/// exclusive or of the third and fourth draws) and the tick counter. The
/// time of day is read as hundredths since midnight modulo 65536.
void stirSeed(RandomSource& r, Platform& platform);

/// The mixing made once after the options: the time of day folded in and
/// the seed cut to 16 rotated bits.
void mixSeedAfterOptions(RandomSource& r, Platform& platform);

}  // namespace jabberix
