// The fragment pickers on a full store.
#include <benchmark/benchmark.h>

#include <memory>

#include "babble/fragments.h"
#include "babble/word_ends.h"
#include "bench_store.h"
#include "support/fragment_pickers.h"
#include "support/scripted_platform.h"
#include "util/strings.h"

namespace jabberix {
namespace {

using bench::fullStore;
using test_support::pickInnerFragment;
using test_support::pickOpeningFragment;

void BM_OpeningFragment(benchmark::State& state) {
  // Building the store, which cuts the prose into phrases, comes before the loop and so stays out
  // of the measured time.
  auto store = fullStore();
  RandomSource random;
  // A fixed seed starts each call of the benchmark on the same draws, so that timings of two
  // builds compare like with like.
  random.seed = 99;
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string_view fragment = pickOpeningFragment(*store, random);
    bytes += fragment.size();
    benchmark::DoNotOptimize(fragment);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_OpeningFragment);

void BM_InnerFragment(benchmark::State& state) {
  auto store = fullStore();
  RandomSource random;
  random.seed = 99;
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string_view fragment = pickInnerFragment(*store, random);
    bytes += fragment.size();
    benchmark::DoNotOptimize(fragment);
  }
  // The rate counts the bytes of the fragments picked, not of the phrases they were cut from, so
  // it shifts with fragment length as well as with speed.
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_InnerFragment);

// Counting the words of a phrase and filling its row of word ends: once
// per phrase and run.
void BM_FillWordEnds(benchmark::State& state) {
  auto store = fullStore();
  std::uint16_t slot = 1;
  std::uint8_t row[kWordEndRowSize];
  for (auto _ : state) {
    benchmark::DoNotOptimize(fillWordEnds(store->blockBytes(slot), store->text(slot).size(), row));
    // The row is written but not read here; this keeps the stores into it from being dropped as
    // dead.
    benchmark::DoNotOptimize(row);
    // Slots run from 1 to count(): in a store of 6000, slot 5999 leads to 6000, and 6000 % 6000 +
    // 1 leads back to 1. An empty store would divide by zero.
    slot = static_cast<std::uint16_t>(slot % store->count() + 1);
  }
}
BENCHMARK(BM_FillWordEnds);

}  // namespace
}  // namespace jabberix
