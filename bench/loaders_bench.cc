// The source file loader and the sentence reader of standard input, per
// megabyte of text, each into a fresh store that the text does not fill;
// the lines they read; a full store made and dropped; and the resolution of
// a file name.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_text.h"
#include "support/string_source.h"
#include "support/scripted_platform.h"
#include "platform/file_names.h"
#include "linux/linux_file_tree.h"
#include "store/source_files.h"
#include "store/standard_input.h"
#include "util/strings.h"

namespace jabberix {
namespace {

// Texts that do not fill the store, so that every byte is read and cut:
// about 5200 phrases for the file loader, 4000 sentences for standard input.
constexpr std::size_t kTextBytes = 384 * 1024;
constexpr std::size_t kSentenceBytes = 256 * 1024;


/// Standard input from a string, read through the reader's ordinary buffer.
class InputPlatform : public ScriptedPlatform {
 public:
  explicit InputPlatform(const std::string& text) : input_(test_support::StringSource::borrowing(text)) {}
  TextReader& standardInput() override { return input_; }

 private:
  TextReader input_;
};

/// A made-up text in a file of its own, removed at the end.
class TextFile {
 public:
  explicit TextFile(const std::string& text)
      : path_(std::filesystem::temp_directory_path() / ("jabberix-bench-" + std::to_string(getpid()) + ".txt")) {
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~TextFile() { std::filesystem::remove(path_); }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  std::string name() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

void BM_SourceFileLoader(benchmark::State& state) {
  TextFile file(bench::prose(kTextBytes));
  for (auto _ : state) {
    ScriptedPlatform platform;
    LoadSettings settings;
    PhraseStore store;
    std::uint16_t sources = 0;
    Messages messages(platform);
    SourceLoad load{platform, settings, store, sources, messages};
    loadFileSet(load, file.name());
    benchmark::DoNotOptimize(store.count());
    state.counters["phrases"] = store.count();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}
BENCHMARK(BM_SourceFileLoader)->Unit(benchmark::kMillisecond);

void BM_SentenceReader(benchmark::State& state) {
  const std::string text = bench::prose(kSentenceBytes);
  for (auto _ : state) {
    InputPlatform platform(text);
    LoadSettings settings;
    PhraseStore store;
    std::uint16_t sources = 0;
    Messages messages(platform);
    SourceLoad load{platform, settings, store, sources, messages};
    loadStandardInput(load);
    benchmark::DoNotOptimize(store.count());
    state.counters["phrases"] = store.count();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSentenceBytes));
}
BENCHMARK(BM_SentenceReader)->Unit(benchmark::kMillisecond);

// Lines alone, as both loaders read them.
void BM_ReadLine(benchmark::State& state) {
  const std::string text = bench::prose(kTextBytes);
  for (auto _ : state) {
    TextReader reader(test_support::StringSource::borrowing(text));
    while (!reader.atEnd()) benchmark::DoNotOptimize(reader.readLine(kTextBound));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}
BENCHMARK(BM_ReadLine)->Unit(benchmark::kMillisecond);

// The same as views into the reader's buffer, as the file loader takes them.
void BM_NextLine(benchmark::State& state) {
  const std::string text = bench::prose(kTextBytes);
  for (auto _ : state) {
    TextReader reader(test_support::StringSource::borrowing(text));
    while (!reader.atEnd()) benchmark::DoNotOptimize(reader.nextLine(kTextBound).size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTextBytes));
}
BENCHMARK(BM_NextLine)->Unit(benchmark::kMillisecond);

// A full store made and dropped, phrase by phrase from the loader's path:
// the chunks' memory asked for and, at the end, given back.
void BM_FullStoreMadeAndDropped(benchmark::State& state) {
  std::array<char, kTextBound + kPhraseLength> buffer{};
  const std::string_view phrase = "a phrase of about the length that the loader hands over, give or take";
  std::copy(phrase.begin(), phrase.end(), buffer.begin());
  for (auto _ : state) {
    ScriptedPlatform platform;
    Messages messages(platform);
    PhraseStore store;
    while (!store.full()) store.storeFromBuffer({buffer.data(), phrase.size()}, messages);
    benchmark::DoNotOptimize(store.count());
  }
}
BENCHMARK(BM_FullStoreMadeAndDropped)->Unit(benchmark::kMicrosecond);

// An upper-cased name met with the real file system, as a run's file
// pattern is: five folders deep, each component found by a listing of its
// folder, and the same name once resolved, which one look-up confirms.
void BM_ResolveName(benchmark::State& state) {
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("jabberix-bench-" + std::to_string(getpid()));
  std::filesystem::path deepest = base / "first" / "second" / "third" / "fourth" / "fifth";
  std::filesystem::create_directories(deepest);
  for (const char* other : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"})
    for (std::filesystem::path dir = deepest; dir != base.parent_path(); dir = dir.parent_path())
      std::filesystem::create_directories(dir / other);
  LinuxFileTree files;
  // The temporary folder as it is (it may hold many entries), the rest
  // upper-cased.
  std::string tail = deepest.string().substr(base.string().size());
  std::transform(tail.begin(), tail.end(), tail.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
  std::string name = base.string() + tail;
  if (state.range(0) != 0) name = resolveName(files, name);
  for (auto _ : state) benchmark::DoNotOptimize(resolveName(files, name));
  std::filesystem::remove_all(base);
}
BENCHMARK(BM_ResolveName)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace jabberix
