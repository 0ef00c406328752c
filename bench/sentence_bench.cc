// Whole sentences on a full store, written through the FlowWriter into the
// scripted platform's collected output.
#include <benchmark/benchmark.h>

#include <memory>

#include "babble/sentence.h"
#include "bench_store.h"
#include "support/scripted_platform.h"

namespace jabberix {
namespace {

using bench::fullStore;

void BM_ComposeSentence(benchmark::State& state) {
  auto store = fullStore();
  TerminalSettings settings;
  settings.lineBudget = 1 << 30;
  RandomSource random{.seed = 99};
  std::size_t bytes = 0;
  while (state.KeepRunningBatch(1024)) {
    // A fresh platform every batch keeps the collected output small.
    state.PauseTiming();
    auto platform = std::make_unique<ScriptedPlatform>(1);
    Console console(*platform, settings);
    FlowWriter flow;
    state.ResumeTiming();
    for (int i = 0; i < 1024; ++i) composeSentence(*store, random, flow, console, 5);
    state.PauseTiming();
    bytes += platform->written().size();
    platform.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

BENCHMARK(BM_ComposeSentence);

}  // namespace
}  // namespace jabberix
