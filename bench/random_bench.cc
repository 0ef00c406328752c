// The random source's stirring step, and the readings of the clock that
// every step makes.
#include <benchmark/benchmark.h>

#include "babble/random_source.h"
#include "platform/linux_platform.h"
#include "support/scripted_platform.h"

namespace jabberix {
namespace {

// The stirring step of a --seed run: its virtual clock read through the
// platform's calls, as the scripted platform offers it, and read directly,
// as the Linux platform does.
void BM_StirSeed(benchmark::State& state) {
  ScriptedPlatform platform(4321);
  RandomSource random;
  for (auto _ : state) {
    stirSeed(random, platform);
    benchmark::DoNotOptimize(random.seed);
  }
}
BENCHMARK(BM_StirSeed);

void BM_StirSeedVirtualClockDirect(benchmark::State& state) {
  LinuxPlatform platform(4321);
  RandomSource random;
  for (auto _ : state) {
    stirSeed(random, platform);
    benchmark::DoNotOptimize(random.seed);
  }
}
BENCHMARK(BM_StirSeedVirtualClockDirect);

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

void BM_LinuxStirSeed(benchmark::State& state) {
  LinuxPlatform platform(std::nullopt);
  RandomSource random;
  for (auto _ : state) {
    stirSeed(random, platform);
    benchmark::DoNotOptimize(random.seed);
  }
}
BENCHMARK(BM_LinuxStirSeed);

}  // namespace
}  // namespace jabberix
