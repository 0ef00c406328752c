// The pieces of a sentence as the FlowWriter takes them: a fragment and its
// tail (a joiner or an ending) in a buffer with room to read past its end.
//
// Each piece is made with copies of one size: the whole phrase block of its
// fragment, then the tail's row of 8 bytes over the bytes after the
// fragment. Copies of one size leave nothing to mispredict; those of a
// length that changes from piece to piece cost more than the rest of the
// piece.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>

#include "babble/fragments.h"
#include "store/phrase_store.h"
#include "terminal/flow_writer.h"
#include "util/strings.h"

namespace jabberix {

/// A joiner or an ending, at most 7 bytes, in a row of 8 so that it can be
/// copied in that one size.
struct Tail {
  constexpr Tail() = default;
  template <std::size_t N>
  constexpr Tail(const char (&text)[N]) : size(N - 1) {  // implicit, for tables of tails
    static_assert(N <= sizeof(bytes));
    for (std::size_t i = 0; i + 1 < N; ++i) bytes[i] = text[i];
  }
  std::array<char, 8> bytes{};
  std::size_t size = 0;
};

class PieceBuffer {
 public:
  /// The fragment followed by the tail, its first byte upper-cased when
  /// capitalise is set. Valid until the next make().
  PieceText make(const PickedFragment& fragment, const Tail& tail, bool capitalise);

  /// make() in steps, for the composer, which knows its fragments by their
  /// bounds in the block: first the whole block in...
  void putBlock(const char* block) { std::memcpy(bytes_.data(), block, kPhraseLength); }
  /// ...then the fragment's bounds in it (start <= stop <= kPhraseLength)
  /// and its tail. Capitalising upper-cases the byte at start, which is the
  /// tail's first when the fragment is empty: a tail has no letters, so no
  /// test for that. Inline, as the composer makes every piece with it.
  PieceText piece(std::size_t start, std::size_t stop, const Tail& tail, bool capitalise) {
    std::memcpy(bytes_.data() + stop, tail.bytes.data(), tail.bytes.size());
    if (capitalise) bytes_[start] = upperCaseChar(bytes_[start]);
    return PieceText(std::string_view(bytes_.data() + start, stop - start + tail.size));
  }

 private:
  /// A piece ends at most this far into the buffer: a fragment lies within
  /// its phrase block, and the tail's whole row is copied after it.
  static constexpr std::size_t kPieceEnd = kPhraseLength + sizeof(Tail::bytes);

  // Not cleared: the bytes read ahead are copied along, never written out,
  // and clearing them took longer than making the piece.
  std::array<char, kPieceEnd + kPieceReadAhead> bytes_;
  static_assert(kPieceEnd <= kMaxPieceLength, "every piece is short enough for the FlowWriter");
  static_assert(sizeof(bytes_) - kPieceEnd >= kPieceReadAhead,
                "every piece has the FlowWriter's read-ahead after it");
};

}  // namespace jabberix
