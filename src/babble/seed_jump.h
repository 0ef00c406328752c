// The seed some draws ahead, in one step. The seed after k calls of
// advanceSeed is a fixed linear function of the seed before them,
// seed * A(k) + C(k) modulo 2^32, so the draws of a sentence can each be
// made from the sentence's first seed instead of waiting, one after
// another, for the multiply and add of every draw before it.
#pragma once

#include <array>
#include <cstdint>

#include "babble/random_source.h"

namespace jabberix {

/// The most draws ahead a jump is tabled for.
inline constexpr unsigned kMaxSeedJump = 40;

struct SeedJump {
  std::uint32_t times;
  std::uint32_t plus;
};

/// A(k) and C(k) for k = 0..kMaxSeedJump, by advanceSeed itself: k steps
/// take 0 to C(k) and 1 to A(k) + C(k).
inline constexpr std::array<SeedJump, kMaxSeedJump + 1> kSeedJumps = [] {
  std::array<SeedJump, kMaxSeedJump + 1> jumps{};
  RandomSource fromZero{.seed = 0}, fromOne{.seed = 1};
  for (unsigned k = 0; k <= kMaxSeedJump; ++k) {
    jumps[k] = {fromOne.seed - fromZero.seed, fromZero.seed};
    advanceSeed(fromZero);
    advanceSeed(fromOne);
  }
  return jumps;
}();

/// The seed after k calls of advanceSeed on `seed` (k <= kMaxSeedJump).
constexpr std::uint32_t seedAfter(std::uint32_t seed, unsigned k) {
  return kSeedJumps[k].times * seed + kSeedJumps[k].plus;
}

}  // namespace jabberix
