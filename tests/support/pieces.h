// Pieces for the FlowWriter's tests and benchmarks, made the one way the
// program makes them: the text in a phrase block with the store's room to
// read after it, through makePiece(), so that what runs is the writer's
// own path with its read-ahead.
#pragma once

#include <array>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "babble/pieces.h"

namespace jabberix::test_support {

class PieceMaker {
 public:
  /// A piece of at most kPhraseLength bytes; valid until the next call.
  PieceView operator()(std::string_view text) {
    if (text.size() > kPhraseLength) throw std::length_error("a piece holds at most a phrase");
    block_.fill('x');
    std::memcpy(block_.data(), text.data(), text.size());
    return makePiece(std::string_view(block_.data(), text.size()), kNoTail, false);
  }

 private:
  static constexpr Tail kNoTail{};
  std::array<char, kPhraseLength + kBlockReadAhead> block_{};
};

/// A piece in its parts as the composer makes them: the fragment at an
/// offset in a phrase block of other bytes, a tail, and a capital or not.
class PartsMaker {
 public:
  /// `around` fills the block around the fragment; the tail must outlive
  /// the piece. Valid until the next call.
  PieceView operator()(std::string_view around, std::string_view fragment, std::size_t at, const Tail& tail,
                       bool capitalise) {
    if (at + fragment.size() > kPhraseLength) throw std::length_error("a fragment lies in its phrase block");
    for (std::size_t i = 0; i < block_.size(); ++i) block_[i] = around.empty() ? 'x' : around[i % around.size()];
    std::memcpy(block_.data() + at, fragment.data(), fragment.size());
    return makePiece(std::string_view(block_.data() + at, fragment.size()), tail, capitalise);
  }

 private:
  std::array<char, kPhraseLength + kBlockReadAhead> block_{};
};

}  // namespace jabberix::test_support
