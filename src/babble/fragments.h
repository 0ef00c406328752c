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

}  // namespace jabberix
