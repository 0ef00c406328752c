#include "babble/seed_jump.h"

#include <gtest/gtest.h>

#include "babble/random_source.h"

namespace jabberix {
namespace {

// Every jump against as many steps of the generator, and every draw from a
// jumped seed against randomBelow, on seeds that meet the wrap of 2^32 and
// ranges that meet 0, 1 and the largest.
TEST(SeedJump, AgreesWithAdvancingOneDrawAtATime) {
  const std::uint16_t ranges[] = {0, 1, 2, 3, 5, 13, 6000, 65535};
  for (std::uint32_t seed : {0u, 1u, 99u, 0x7fffffffu, 0xfffffffeu, 0xffffffffu, 2654435761u}) {
    RandomSource r{.seed = seed};
    for (unsigned k = 0; k <= kMaxSeedJump; ++k) {
      ASSERT_EQ(seedAfter(seed, k), r.seed) << "seed " << seed << ", " << k << " draws";
      for (std::uint16_t n : ranges) {
        RandomSource copy = r;
        const std::uint16_t drawn = randomBelow(copy, n);
        ASSERT_EQ(drawnBelow(copy.seed, n), drawn) << "seed " << seed << ", n " << n;
      }
      advanceSeed(r);
    }
  }
}

}  // namespace
}  // namespace jabberix
