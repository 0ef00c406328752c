// The pieces of a sentence: a fragment in the store and its tail (a joiner
// or an ending), handed to the FlowWriter as views that it puts together
// where it writes them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "babble/fragments.h"
#include "store/phrase_store.h"
#include "terminal/flow_writer.h"

namespace jabberix {

/// A joiner or an ending: at most 7 bytes, none of them NUL, with room
/// after them for the writer's read-ahead.
struct Tail {
  constexpr Tail() = default;
  template <std::size_t N>
  constexpr Tail(const char (&text)[N]) : size(N - 1) {  // implicit, for tables of tails
    static_assert(N <= 8, "a tail has at most 7 bytes");
    for (std::size_t i = 0; i + 1 < N; ++i) {
      if (text[i] == '\0') throw "a tail has no NUL byte";  // in a constant, an error at compile time
      bytes[i] = text[i];
    }
  }
  constexpr std::string_view text() const { return {bytes.data(), size}; }

  std::array<char, 7 + kTailReadAhead> bytes{};
  std::size_t size = 0;
};

/// The most pieces a sentence has: its opening and up to seven more.
inline constexpr std::size_t kMaxSentencePieces = 8;
static_assert(kMaxSentencePieces <= kMaxPiecesAtOnce, "a sentence goes to the writer at once");

/// The fragment followed by the tail, its first byte upper-cased when
/// `capital` is set. Valid as long as the fragment and the tail.
inline PieceView makePiece(std::string_view fragment, const Tail& tail, bool capital) {
  static_assert(kPhraseLength <= kMaxFragmentLength, "every fragment is short enough for the FlowWriter");
  static_assert(kBlockReadAhead >= kPieceReadAhead, "every fragment has the FlowWriter's read-ahead after it");
  return PieceView(fragment, tail.text(), capital);
}
/// A piece keeps a view of its tail: never of a passing one.
PieceView makePiece(std::string_view fragment, const Tail&& tail, bool capital) = delete;

}  // namespace jabberix
