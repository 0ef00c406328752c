// The seed some draws ahead, in one step. The seed after k calls of
// advanceSeed is a fixed linear function of the seed before them,
// seed * A(k) + C(k) modulo 2^32, so the draws of a sentence can each be
// made from the sentence's first seed instead of waiting, one after
// another, for the multiply and add of every draw before it.
#pragma once

#include <array>
#include <cstdint>

namespace jabberix {

/// The most draws ahead a jump is tabled for.
inline constexpr unsigned kMaxSeedJump = 40;

struct SeedJump {
  std::uint32_t times;
  std::uint32_t plus;
};

/// A(k) and C(k) for k = 0..kMaxSeedJump, of advanceSeed's multiplier and
/// increment (random_source.h; its tests hold the two to each other).
inline constexpr std::array<SeedJump, kMaxSeedJump + 1> kSeedJumps = [] {
  std::array<SeedJump, kMaxSeedJump + 1> jumps{};
  jumps[0] = {1u, 0u};
  for (unsigned k = 1; k <= kMaxSeedJump; ++k)
    jumps[k] = {jumps[k - 1].times * 134775813u, jumps[k - 1].plus * 134775813u + 1u};
  return jumps;
}();

/// The seed after k calls of advanceSeed on `seed` (k <= kMaxSeedJump).
constexpr std::uint32_t seedAfter(std::uint32_t seed, unsigned k) {
  return kSeedJumps[k].times * seed + kSeedJumps[k].plus;
}

/// What randomBelow(n) returns when its advance has left the seed at `seed`.
constexpr std::uint16_t drawnBelow(std::uint32_t seed, std::uint16_t n) {
  return n == 0 ? 0 : static_cast<std::uint16_t>((seed >> 16) % n);
}

}  // namespace jabberix
