#include "babble/fragments.h"

#include "babble/word_ends.h"
#include "util/strings.h"

namespace jabberix {

namespace {

/// The slot's cached word count, counted and cached first when it is 0,
/// together with the slot's row of word ends.
inline std::uint8_t cachedWordCount(PhraseStore& store, std::uint16_t slot) {
  std::uint8_t& cached = store.wordCount(slot);
  if (cached == 0) [[unlikely]]
    cached = fillWordEnds(store.blockBytes(slot), store.text(slot).size(), store.wordEndsToFill(slot));
  return cached;
}

}  // namespace

PickedFragment pickOpeningFragment(PhraseStore& store, RandomSource& random) {
  std::uint16_t slot = static_cast<std::uint16_t>(randomBelow(random, store.count()) + 1);
  unsigned wordTarget = randomBelow(random, 5) + 1u;
  cachedWordCount(store, slot);
  std::string_view phrase = store.text(slot);
  return {phrase.substr(0, nthWordEnd(store.wordEnds(slot), wordTarget)), store.blockBytes(slot)};
}

PickedFragment pickInnerFragment(PhraseStore& store, RandomSource& random) {
  std::uint16_t slot = static_cast<std::uint16_t>(randomBelow(random, store.count()) + 1);
  unsigned wordTarget = randomBelow(random, 5) + 1u;
  std::uint8_t words = cachedWordCount(store, slot);
  unsigned startWord = randomBelow(random, words);
  std::string_view phrase = store.text(slot);
  const std::uint8_t* ends = store.wordEnds(slot);
  const char* block = store.blockBytes(slot);
  // The fragment starts after the start word's end: that separator is not
  // copied. startWord < words, so the end exists. The word-th end after it
  // is the (startWord + wordTarget)-th.
  std::size_t start = 0;
  std::size_t stop;
  if (startWord > 0) {
    const std::size_t end = nthWordEnd(ends, startWord);
    if (end < phrase.size()) start = end + 1;
    stop = nthWordEnd(ends, startWord + wordTarget);
  } else {
    stop = nthWordEnd(ends, wordTarget);
  }
  if (start >= phrase.size()) return {phrase.substr(phrase.size()), block};
  return {trim(phrase.substr(start, stop - start)), block};
}

}  // namespace jabberix
