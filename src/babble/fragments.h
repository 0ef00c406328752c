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
#include "store/phrase_store.h"

namespace jabberix {

/// 1 + the number of word ends before the last position of the phrase.
std::uint8_t countWords(std::string_view phrase);

/// The slot's cached word count, counted and cached first when it is 0.
std::uint8_t ensureWordCount(PhraseStore& store, std::uint16_t slot);

/// The bytes after position p0 (0-based: after the first p0 bytes) up to the
/// wordTarget-th word end that follows, or to the end of the phrase.
std::string_view copyWords(std::string_view phrase, std::size_t p0, unsigned wordTarget);

/// A fragment as a view into the store, with the start of the phrase block
/// it lies in (kPhraseLength bytes), so that a caller can copy the whole
/// block in one size instead of a stretch of varying length.
struct PickedFragment {
  std::string_view text;
  const char* block;
};

/// Draws a phrase and a word target and returns the phrase's first words,
/// untrimmed.
PickedFragment pickOpeningFragment(PhraseStore& store, RandomSource& random);

/// Draws a phrase, a word target and a start word, and returns the words
/// from there, trimmed.
PickedFragment pickInnerFragment(PhraseStore& store, RandomSource& random);

/// The same fragments as texts of their own.
inline std::string openingFragment(PhraseStore& store, RandomSource& random) {
  return std::string(pickOpeningFragment(store, random).text);
}
inline std::string innerFragment(PhraseStore& store, RandomSource& random) {
  return std::string(pickInnerFragment(store, random).text);
}

}  // namespace jabberix
