/*
 * Joins a fragment and its tail into contiguous text by overwriting what follows the fragment in a
 * copy of its block.
 */
#include "babble/piece_buffer.h"

#include <cstring>

#include "util/strings.h"

namespace jabberix {

PieceText PieceBuffer::make(const PickedFragment& fragment, const Tail& tail, bool capitalise) {
  std::memcpy(bytes_.data(), fragment.block, kPhraseLength);
  const auto start = static_cast<std::size_t>(fragment.text.data() - fragment.block);
  const std::size_t end = start + fragment.text.size();
  std::memcpy(bytes_.data() + end, tail.bytes.data(), tail.bytes.size());
  // For an empty fragment, start holds the tail's first byte, which keeps its case.
  if (capitalise && !fragment.text.empty()) bytes_[start] = upperCaseChar(bytes_[start]);
  return PieceText(std::string_view(bytes_.data() + start, fragment.text.size() + tail.size));
}

}  // namespace jabberix
