// Where the words of a phrase end, found once for the whole phrase and
// kept as a row of indices that the fragment pickers look up: "the k-th
// word end" is then one load instead of a scan of the phrase.
//
// A word ends at a separator (space, comma, colon, semicolon, backspace)
// that follows a non-separator; index 0 is never a word end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/phrase_store.h"

namespace jabberix {

/// The bytes that end a word when they follow one that is none.
constexpr bool isWordSeparator(char c) {
  return c == ' ' || c == ',' || c == ':' || c == ';' || c == '\b';
}

/// Fills the row of the phrase of `size` bytes (size <= kPhraseLength) at
/// `block`. Entry j is the index of the (j+1)-th word end, or
/// `size` when there are fewer; the last entry is always `size`. Returns the
/// phrase's word count: 1 + the word ends before its last index.
std::uint8_t fillWordEnds(const char* block, std::size_t size, std::uint8_t* row);

/// The index of the k-th word end (k >= 1), or the phrase's length when
/// there are fewer, from a filled row.
inline std::size_t nthWordEnd(const std::uint8_t* row, std::size_t k) {
  return row[k <= kWordEndRowSize ? k - 1 : kWordEndRowSize - 1];
}

}  // namespace jabberix
