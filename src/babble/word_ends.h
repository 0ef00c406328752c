// Where the words of a phrase end, found for the whole phrase at once.
//
// A word ends at a separator (space, comma, colon, semicolon, backspace)
// that follows a non-separator; index 0 is never a word end. The fragment
// scans ask for "the n-th word end from here" several times a fragment;
// with the ends as a bit set, that costs a few bit operations instead of a
// branch at every byte, most of them mispredicted at every separator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "store/phrase_store.h"

namespace jabberix {

/// The bytes that end a word when they follow one that is none.
constexpr bool isWordSeparator(char c) {
  return c == ' ' || c == ',' || c == ':' || c == ';' || c == '\b';
}

class WordEnds {
 public:
  /// The word ends of the phrase of `size` bytes (size <= kPhraseLength)
  /// in a phrase block: all kPhraseLength bytes at `block` are read, and
  /// what lies past `size` is ignored.
  static WordEnds ofBlock(const char* block, std::size_t size);

  /// The index of the n-th word end at index `from` or later (n = 0 counts
  /// as 1), or the text's length when fewer follow.
  std::size_t nth(std::size_t from, unsigned n) const;

  /// The index of the n-th word end (n >= 1) and that of the `later`-th
  /// one after it (later = 0 counts as 1), each the text's length when
  /// there are fewer: nth(0, n) and nth(that + 1, later) in one pass.
  std::pair<std::size_t, std::size_t> nthAndLater(unsigned n, unsigned later) const;

 private:
  /// The n-th set bit of low and then high, clearing the ones before it.
  std::size_t select(std::uint64_t& low, std::uint64_t& high, unsigned n) const;

  /// From the separator bits, one per byte.
  WordEnds(std::uint64_t low, std::uint64_t high, std::size_t size);

  static_assert(kPhraseLength <= 128, "a phrase's word ends fit two 64-bit words");
  std::uint64_t bits_[2];  ///< bit i: index i is a word end
  std::size_t size_;
};

}  // namespace jabberix
