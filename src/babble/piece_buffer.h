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
};

}  // namespace jabberix
