// The pieces of a sentence as the FlowWriter takes them: a fragment in the
// store and its tail (a joiner or an ending), put together only where the
// FlowWriter writes them.
//
// The FlowWriter copies a piece in copies of fixed sizes, which read past
// the fragment's end: the store keeps readable bytes after every phrase
// block. Copies of one size leave nothing to mispredict; those of a length
// that changes from piece to piece cost more than the rest of the piece.
#pragma once

#include <cstddef>

#include "babble/fragments.h"
#include "store/phrase_store.h"
#include "terminal/flow_writer.h"

namespace jabberix {

class PieceBuffer {
 public:
  /// The fragment followed by the tail, its first byte upper-cased when
  /// capitalise is set. Valid as long as the fragment and the tail.
  PieceText make(const PickedFragment& fragment, const Tail& tail, bool capitalise) const {
    static_assert(kPhraseLength <= kMaxFragmentLength, "every fragment is short enough for the FlowWriter");
    static_assert(kBlockReadAhead >= kPieceReadAhead, "every fragment has the FlowWriter's read-ahead after it");
    return PieceText(fragment.text, tail, capitalise);
  }
  /// A piece keeps a reference to its tail: never a passing one.
  PieceText make(const PickedFragment& fragment, const Tail&& tail, bool capitalise) const = delete;

  /// make() in steps, for the composer, which knows its fragments by their
  /// bounds in the block: first the block...
  void putBlock(const char* block) { block_ = block; }
  /// ...then the fragment's bounds in it (start <= stop <= kPhraseLength)
  /// and its tail.
  PieceText piece(std::size_t start, std::size_t stop, const Tail& tail, bool capitalise) const {
    return make(PickedFragment{{block_ + start, stop - start}, block_}, tail, capitalise);
  }
  PieceText piece(std::size_t start, std::size_t stop, const Tail&& tail, bool capitalise) const = delete;

 private:
  const char* block_ = nullptr;
};

}  // namespace jabberix
