// The fragment pickers on a full store.
#include <benchmark/benchmark.h>

#include <memory>

#include "babble/fragments.h"
#include "babble/word_ends.h"
#include "bench_text.h"
#include "support/scripted_platform.h"
#include "util/strings.h"

namespace jabberix {
namespace {

/// A store of 6000 phrases of up to 78 bytes, cut from made-up prose at
/// word boundaries, as the file loader would leave them.
std::unique_ptr<PhraseStore> fullStore() {
  auto store = std::make_unique<PhraseStore>();
  ScriptedPlatform platform;
  Messages messages(platform);
  std::string text = bench::prose(600 * 1024);
  for (char& c : text)
    if (c == '\n') c = ' ';
  std::size_t at = 0;
  while (!store->full() && at < text.size()) {
    std::size_t end = std::min(text.size(), at + 78);
    std::size_t cut = text.rfind(' ', end);
    if (cut == std::string::npos || cut <= at) cut = end;
    std::string phrase = text.substr(at, cut - at);
    store->storePhrase(phrase, messages);
    at = cut + 1;
  }
  return store;
}

void BM_OpeningFragment(benchmark::State& state) {
  auto store = fullStore();
  RandomSource random;
  random.seed = 99;
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string_view fragment = pickOpeningFragment(*store, random).text;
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
    std::string_view fragment = pickInnerFragment(*store, random).text;
    bytes += fragment.size();
    benchmark::DoNotOptimize(fragment);
  }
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
    benchmark::DoNotOptimize(row);
    slot = static_cast<std::uint16_t>(slot % store->count() + 1);
  }
}
BENCHMARK(BM_FillWordEnds);

}  // namespace
}  // namespace jabberix
