// The FlowWriter writing a babble's pieces (fragments of phrases in a store,
// with the composer's tails, openings and paragraphs) into an output that
// drops its blocks: a sentence at a time, as the composer hands them over
// (BM_WriteSentences); one piece at a time (BM_WriteFlowing); and one at a
// time as a test makes them, one copy each first (BM_WriteFlowingMadePieces).
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "babble/pieces.h"
#include "bench_text.h"
#include "support/pieces.h"
#include "support/scripted_platform.h"
#include "terminal/flow_writer.h"

namespace jabberix {
namespace {

/// The scripted platform with an output whose blocks go nowhere.
class DroppingPlatform : public ScriptedPlatform {
 public:
  Output& output() override { return dropping_; }

 private:
  class Drop : public OutputSink {
    void write(const char*, std::size_t) override {}
  };
  Drop drop_;
  Output dropping_{drop_, false};
};

/// What each writer benchmark writes with: a line budget that never runs
/// out, and blocks that go nowhere.
struct Writing {
  Writing() { settings.lineBudget = 1 << 30; }
  TerminalSettings settings;
  DroppingPlatform platform;
  Console console{platform, settings};
  FlowWriter flow;
};

constexpr std::array<Tail, 13> kEndings = {"... ", ". ", ". ", "! ", "? ", ", ", ". ",
                                           ". ",   ", ", "! ", ", ", ": ", "; "};
constexpr Tail kCommaJoiner(", ");
constexpr Tail kSpaceJoiner(" ");
constexpr Tail kNoTail{};

struct Piece {
  std::uint16_t slot;
  std::uint8_t start, size;
  const Tail* tail;
  PieceStart where;
};

/// A store of prose lines and a babble's worth of pieces from it: sentences
/// of one to eight pieces, the first of one to five words from a phrase's
/// start, the others from a random word on, one paragraph in ten.
/// Fragments are at most kPhraseLength - 8 bytes long, so that a test's
/// piece maker takes them with their tails.
struct Babble {
  Babble() {
    // A thousand phrases, few enough to stay in the cache: in a run, the
    // picker has just read the phrase that the writer copies.
    const std::string text = bench::prose(1000 * 72);
    for (std::size_t at = 0; at < text.size() && !store.full();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) break;
      store.putBuiltIn(std::string_view(text).substr(at, std::min<std::size_t>(end - at, kPhraseLength)));
      at = end + 1;
    }
    std::uint32_t seed = 99;
    auto below = [&seed](std::uint32_t n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) % n;
    };
    auto fragment = [&](bool opening) {
      const auto slot = static_cast<std::uint16_t>(below(store.count()) + 1);
      const std::string_view phrase = store.text(slot);
      std::vector<std::size_t> starts{0};
      for (std::size_t i = 1; i < phrase.size(); ++i)
        if (phrase[i - 1] == ' ') starts.push_back(i);
      const std::size_t first = opening ? 0 : below(static_cast<std::uint32_t>(starts.size()));
      const std::size_t last = std::min(starts.size(), first + 1 + below(5));
      std::size_t stop = last < starts.size() ? starts[last] - 1 : phrase.size();
      stop = std::min(stop, starts[first] + kPhraseLength - kTailReadAhead);
      return Piece{slot, static_cast<std::uint8_t>(starts[first]), static_cast<std::uint8_t>(stop - starts[first]),
                   &kNoTail, PieceStart::Inner};
    };
    while (pieces.size() < (1u << 16)) {
      const unsigned inner = below(3) == 0 ? below(8) : below(4);
      Piece opening = fragment(true);
      opening.where = below(10) == 0 ? PieceStart::Paragraph : PieceStart::Sentence;
      opening.tail = inner == 0 ? &kNoTail : (below(3) == 0 ? &kCommaJoiner : &kSpaceJoiner);
      pieces.push_back(opening);
      const Tail& ending = kEndings[below(kEndings.size())];
      for (unsigned i = 1; i <= inner; ++i) {
        Piece p = fragment(false);
        p.tail = i == inner ? &ending : &kSpaceJoiner;
        pieces.push_back(p);
      }
    }
  }
  PhraseStore store;
  std::vector<Piece> pieces;
};

const Babble& babble() {
  static const Babble b;
  return b;
}

void BM_WriteFlowing(benchmark::State& state) {
  const Babble& b = babble();
  Writing w;
  FlowWriter& flow = w.flow;
  Console& console = w.console;
  std::size_t bytes = 0;
  while (state.KeepRunningBatch(static_cast<benchmark::IterationCount>(b.pieces.size()))) {
    for (const Piece& p : b.pieces) {
      const std::string_view text(b.store.blockBytes(p.slot) + p.start, p.size);
      const PieceView piece = makePiece(text, *p.tail, p.where != PieceStart::Inner);
      bytes += text.size() + p.tail->size;
      writeFlowing(flow, console, p.where, piece);
    }
    if (flow.linesWritten > (1 << 29)) flow.linesWritten = 1;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteFlowing);

/// The same pieces handed over a sentence at a time, as the composer does;
/// counted in pieces, as BM_WriteFlowing.
void BM_WriteSentences(benchmark::State& state) {
  const Babble& b = babble();
  Writing w;
  FlowWriter& flow = w.flow;
  Console& console = w.console;
  std::size_t bytes = 0;
  std::array<PieceView, kMaxSentencePieces> sentence;
  while (state.KeepRunningBatch(static_cast<benchmark::IterationCount>(b.pieces.size()))) {
    for (std::size_t i = 0; i < b.pieces.size();) {
      const PieceStart start = b.pieces[i].where;
      std::size_t count = 0;
      do {
        const Piece& p = b.pieces[i];
        const std::string_view text(b.store.blockBytes(p.slot) + p.start, p.size);
        sentence[count] = makePiece(text, *p.tail, count == 0);
        ++count;
        bytes += text.size() + p.tail->size;
        ++i;
      } while (i < b.pieces.size() && b.pieces[i].where == PieceStart::Inner);
      writeSentence(flow, console, start, std::span<const PieceView>(sentence.data(), count));
    }
    if (flow.linesWritten > (1 << 29)) flow.linesWritten = 1;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteSentences);

void BM_WriteFlowingMadePieces(benchmark::State& state) {
  const Babble& b = babble();
  std::vector<std::string> texts;
  for (const Piece& p : b.pieces)
    texts.push_back(std::string(b.store.text(p.slot).substr(p.start, p.size)) +
                    std::string(p.tail->bytes.data(), p.tail->size));
  Writing w;
  FlowWriter& flow = w.flow;
  Console& console = w.console;
  test_support::PieceMaker makePiece;
  std::size_t bytes = 0;
  while (state.KeepRunningBatch(static_cast<benchmark::IterationCount>(texts.size()))) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      writeFlowing(flow, console, b.pieces[i].where, makePiece(texts[i]));
      bytes += texts[i].size();
    }
    if (flow.linesWritten > (1 << 29)) flow.linesWritten = 1;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteFlowingMadePieces);

}  // namespace
}  // namespace jabberix
