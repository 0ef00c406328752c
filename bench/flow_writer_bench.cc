// The FlowWriter writing pieces into the scripted platform's collected
// output, as the babble does into a file: wrapping, paragraph breaks and
// the line count included.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_text.h"
#include "support/pieces.h"
#include "support/scripted_platform.h"
#include "terminal/flow_writer.h"

namespace jabberix {
namespace {

/// Pieces of one to five words with their closing punctuation and space.
std::vector<std::string> pieces() {
  std::string text = bench::prose(64 * 1024);
  for (char& c : text)
    if (c == '\n') c = ' ';
  std::vector<std::string> result;
  std::size_t at = 0;
  unsigned words = 1;
  while (at < text.size()) {
    std::size_t end = at;
    for (unsigned w = 0; w < words && end != std::string::npos; ++w) end = text.find(' ', end + 1);
    if (end == std::string::npos) break;
    if (end - at + 1 <= kPhraseLength) result.push_back(text.substr(at, end - at + 1));
    at = end + 1;
    words = words % 5 + 1;
  }
  return result;
}

void BM_WriteFlowing(benchmark::State& state) {
  const std::vector<std::string> all = pieces();
  TerminalSettings settings;
  settings.lineBudget = 1 << 30;
  std::size_t next = 0;
  std::size_t bytes = 0;
  while (state.KeepRunningBatch(4096)) {
    // A fresh platform every batch keeps the collected output small.
    state.PauseTiming();
    auto platform = std::make_unique<ScriptedPlatform>();
    Console console(*platform, settings);
    FlowWriter flow;
    test_support::PieceMaker makePiece;
    state.ResumeTiming();
    for (int i = 0; i < 4096; ++i) {
      const std::string& piece = all[next];
      next = (next + 1) % all.size();
      const PieceStart start =
          i % 15 == 0 ? PieceStart::Paragraph : (i % 3 == 0 ? PieceStart::Sentence : PieceStart::Inner);
      writeFlowing(flow, console, start, makePiece(piece));
      bytes += piece.size();
    }
    state.PauseTiming();
    benchmark::DoNotOptimize(platform->written().size());
    platform.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteFlowing);

}  // namespace
}  // namespace jabberix
