// Fragments of stored phrases, the bricks of every sentence: an opening
// fragment is the first one to five words of a random phrase, an inner
// fragment one to five words from a random word of a random phrase.
//
// A word ends at a separator (space, comma, colon, semicolon, backspace)
// that follows a non-separator. Position 1 of a phrase is never a word end.
#pragma once

#include <algorithm>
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

/// The slot's word count, counted and cached first (with its row of word
/// ends) when it is 0.
inline std::uint8_t cachedWordCount(PhraseStore& store, std::uint16_t slot) {
  std::uint8_t& cached = store.wordCount(slot);
  if (cached == 0) cached = fillWordEnds(store.blockBytes(slot), store.text(slot).size(), store.wordEndsToFill(slot));
  return cached;
}

/// Draws a phrase and a word target and returns the phrase's first words,
/// untrimmed, up to the word-target-th word end. The phrase's words are
/// counted into the store's cache, though the count is not used here.
inline PickedFragment pickOpeningFragment(PhraseStore& store, RandomSource& random) {
  const auto slot = static_cast<std::uint16_t>(randomBelow(random, store.count()) + 1);
  const unsigned wordTarget = randomBelow(random, 5) + 1u;
  cachedWordCount(store, slot);
  const std::string_view phrase = store.text(slot);
  return {phrase.substr(0, nthWordEnd(store.wordEnds(slot), wordTarget)), store.blockBytes(slot)};
}

/// Draws a phrase, a word target and a start word below the phrase's word
/// count, and returns the words after the start word's end (from the
/// phrase's start for word 0) up to the word-target-th word end after it,
/// trimmed. Inline, as the opening picker: the composer calls both for
/// every fragment.
inline PickedFragment pickInnerFragment(PhraseStore& store, RandomSource& random) {
  const auto slot = static_cast<std::uint16_t>(randomBelow(random, store.count()) + 1);
  const unsigned wordTarget = randomBelow(random, 5) + 1u;
  const unsigned startWord = randomBelow(random, cachedWordCount(store, slot));
  const std::string_view phrase = store.text(slot);
  const std::uint8_t* ends = store.wordEnds(slot);
  // The start word's end itself is not copied.
  const std::size_t start = startWord == 0 ? 0 : std::min(nthWordEnd(ends, startWord) + 1, phrase.size());
  const std::size_t stop = std::max(start, nthWordEnd(ends, startWord + wordTarget));
  return {trim(phrase.substr(start, stop - start)), store.blockBytes(slot)};
}

}  // namespace jabberix
