// The random source's stirring step, and the readings of the clock and of
// the kernel's random bytes that every step makes.
#include <benchmark/benchmark.h>

#include <optional>

#include "babble/random_source.h"
#include "linux/linux_platform.h"
#include "linux/linux_random_pool.h"
#include "support/scripted_platform.h"

namespace jabberix {
namespace {

/// Between two steps, as a sentence does, branches that go each way at
/// random: the eight-step cycle of the variants is then no longer a pattern
/// that the branch predictor learns, as it learns it in a loop of steps
/// alone.
std::uint32_t branchesBetween(std::uint32_t& x) {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i < (x & 15u); ++i) sum += (x >> i) & 1u ? i : 1u;
  return sum;
}

/// Stirring steps, one after another or (kAmidBranches) each after the
/// branches a sentence has between two: the loop of every stirring
/// benchmark here, with the random source's seed kept live.
template <bool kAmidBranches, class Step>
void stirSteps(benchmark::State& state, Step step) {
  RandomSource random;
  std::uint32_t x = 2463534242u;
  for (auto _ : state) {
    if constexpr (kAmidBranches) benchmark::DoNotOptimize(branchesBetween(x));
    step(random);
    benchmark::DoNotOptimize(random.seed);
  }
}

// The stirring step of a --seed run, on the scripted platform and on the
// Linux platform.
void BM_StirSeed(benchmark::State& state) {
  ScriptedPlatform platform(4321);
  stirSteps<false>(state, [&](RandomSource& random) { stirSeed(random, platform); });
}
BENCHMARK(BM_StirSeed);

void BM_StirSeedLinuxPlatform(benchmark::State& state) {
  LinuxPlatform platform(4321);
  stirSteps<false>(state, [&](RandomSource& random) { stirSeed(random, platform); });
}
BENCHMARK(BM_StirSeedLinuxPlatform);

void BM_StirSeedLinuxPlatformAmidBranches(benchmark::State& state) {
  LinuxPlatform platform(4321);
  stirSteps<true>(state, [&](RandomSource& random) { stirSeed(random, platform); });
}
BENCHMARK(BM_StirSeedLinuxPlatformAmidBranches);

// The branches between the steps alone, to take from the steps amid them.
void BM_BranchesBetweenSteps(benchmark::State& state) {
  std::uint32_t x = 2463534242u;
  for (auto _ : state) benchmark::DoNotOptimize(branchesBetween(x));
}
BENCHMARK(BM_BranchesBetweenSteps);

void BM_RandomBelow(benchmark::State& state) {
  RandomSource random;
  std::uint16_t n = 5999;
  for (auto _ : state) {
    benchmark::DoNotOptimize(randomBelow(random, n));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RandomBelow);

// The system clock as a run without --seed reads it: the local time of day
// and the tick counter, each a clock reading and no time-zone work.
void BM_LinuxTimeOfDay(benchmark::State& state) {
  LinuxPlatform platform(std::nullopt);
  for (auto _ : state) benchmark::DoNotOptimize(platform.timeOfDay());
}
BENCHMARK(BM_LinuxTimeOfDay);

void BM_LinuxTimerTicks(benchmark::State& state) {
  LinuxPlatform platform(std::nullopt);
  for (auto _ : state) benchmark::DoNotOptimize(platform.timerTicks());
}
BENCHMARK(BM_LinuxTimerTicks);

// The tick formula.
void BM_TicksFromHundredths(benchmark::State& state) {
  std::uint32_t h = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ticksFromHundredths(h));
    h = h == kHundredthsPerDay - 1 ? 0 : h + 1;
  }
}
BENCHMARK(BM_TicksFromHundredths);

// The kernel's random bytes, one at a time from the pool.
void BM_RandomPool(benchmark::State& state) {
  RandomPool pool;
  for (auto _ : state) benchmark::DoNotOptimize(pool.take());
}
BENCHMARK(BM_RandomPool);

// The stirring step of a run without --seed.
void BM_LinuxStirSeed(benchmark::State& state) {
  LinuxPlatform platform(std::nullopt);
  stirSteps<false>(state, [&](RandomSource& random) { stirSeed(random, platform); });
}
BENCHMARK(BM_LinuxStirSeed);

// The same amid branches, as a sentence has them between two steps: set
// against the reproducible run's step amid the same branches, the extra
// cost per sentence of a run without --seed (the calls for the readings,
// the byte, and the branches on the variant's readings, which the branch
// predictor no longer learns).
void BM_LinuxStirSeedAmidBranches(benchmark::State& state) {
  LinuxPlatform platform(std::nullopt);
  stirSteps<true>(state, [&](RandomSource& random) { stirSeed(random, platform); });
}
BENCHMARK(BM_LinuxStirSeedAmidBranches);

}  // namespace
}  // namespace jabberix
