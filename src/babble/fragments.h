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

/// The slot's word count, counted and cached first (with its row of word
/// ends) when it is 0.
inline std::uint8_t cachedWordCount(PhraseStore& store, std::uint16_t slot) {
  std::uint8_t& cached = store.wordCount(slot);
  if (cached == 0) cached = fillWordEnds(store.blockBytes(slot), store.text(slot).size(), store.wordEndsToFill(slot));
  return cached;
}

/// A fragment's draws: its phrase, its word target and, for an inner
/// fragment, its start word. The fragment is cut from them afterwards.
struct FragmentDraws {
  std::uint16_t slot;
  std::uint8_t wordTarget;
  std::uint8_t startWord;
};

/// Draws an opening fragment's phrase and word target.
inline FragmentDraws drawOpening(PhraseStore& store, RandomSource& random) {
  const auto slot = static_cast<std::uint16_t>(randomBelow(random, store.count()) + 1);
  const auto wordTarget = static_cast<std::uint8_t>(randomBelow(random, 5) + 1u);
  return {slot, wordTarget, 0};
}

/// The phrase's first words, untrimmed, up to the word-target-th word end.
/// The phrase's words are counted into the store's cache, though the count
/// is not used here.
inline std::string_view openingFragment(PhraseStore& store, FragmentDraws d) {
  cachedWordCount(store, d.slot);
  return store.text(d.slot).substr(0, nthWordEnd(store.wordEnds(d.slot), d.wordTarget));
}

/// Draws an inner fragment's phrase, word target and start word, below the
/// phrase's word count.
inline FragmentDraws drawInner(PhraseStore& store, RandomSource& random) {
  const auto slot = static_cast<std::uint16_t>(randomBelow(random, store.count()) + 1);
  const auto wordTarget = static_cast<std::uint8_t>(randomBelow(random, 5) + 1u);
  const auto startWord = static_cast<std::uint8_t>(randomBelow(random, cachedWordCount(store, slot)));
  return {slot, wordTarget, startWord};
}

/// The words after the start word's end (from the phrase's start for word
/// 0) up to the word-target-th word end after it, trimmed.
inline std::string_view innerFragment(const PhraseStore& store, FragmentDraws d) {
  const std::string_view phrase = store.text(d.slot);
  const std::uint8_t* ends = store.wordEnds(d.slot);
  // The start word's end itself is not copied.
  const std::size_t start = d.startWord == 0 ? 0 : std::min(nthWordEnd(ends, d.startWord) + 1, phrase.size());
  const std::size_t stop = std::max(start, nthWordEnd(ends, d.startWord + d.wordTarget));
  return trim(phrase.substr(start, stop - start));
}

}  // namespace jabberix
