// Fragments of stored phrases, the bricks of every sentence: an opening
// fragment is the first one to five words of a random phrase, an inner
// fragment one to five words from a random word of a random phrase.
//
// A word ends at a separator (space, comma, colon, semicolon, backspace)
// that follows a non-separator. Position 1 of a phrase is never a word end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "babble/random_source.h"
#include "babble/word_ends.h"
#include "store/phrase_store.h"
#include "util/strings.h"

namespace jabberix {

/// A fragment as a view into the store, with the start of the phrase block
/// it lies in (kPhraseLength bytes), so that a caller can copy the whole
/// block in one size instead of a stretch of varying length.
struct PickedFragment {
  std::string_view text;
  const char* block;
};

/// Draws a phrase and a word target and returns the phrase's first words,
/// untrimmed. Each picker counts the words of the phrase it draws into the
/// store's cache, once, and fills the phrase's row of word ends with them.
PickedFragment pickOpeningFragment(PhraseStore& store, RandomSource& random);

/// Draws a phrase, a word target and a start word, and returns the words
/// from there, trimmed.
PickedFragment pickInnerFragment(PhraseStore& store, RandomSource& random);

/// Where an inner fragment lies in its phrase: [start, stop), trimmed.
struct FragmentBounds {
  std::size_t start;
  std::size_t stop;
};

/// The bounds of the inner fragment that starts after the startWord-th word
/// end (at 0 for the first word) and takes wordTarget words, in a phrase of
/// `size` bytes at `block` with its filled row of word ends. Inline: the
/// composer calls it for every inner fragment.
inline FragmentBounds innerFragmentBounds(const char* block, std::size_t size, const std::uint8_t* ends,
                                          unsigned startWord, unsigned wordTarget) {
  // The start word's end is not copied. With the phrase's true word count
  // the end exists; where it does not, the fragment starts at 0.
  const std::size_t end = nthWordEnd(ends, startWord > 0 ? startWord : 1);
  std::size_t start = startWord > 0 && end < size ? end + 1 : 0;
  std::size_t stop = nthWordEnd(ends, startWord + wordTarget);
  if (start >= size) start = stop = size;
  // Trimmed as trim() trims, in place.
  while (stop > start && isTrimmed(block[stop - 1])) --stop;
  while (start < stop && isTrimmed(block[start])) ++start;
  return {start, stop};
}

}  // namespace jabberix
