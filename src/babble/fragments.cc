/*
 * Both pickers draw a slot, then a word target, have the slot's row of word ends filled if need
 * be, and cut a view of the phrase at those ends.
 */
#include "babble/fragments.h"

namespace jabberix {

namespace {

/// The slot's cached word count, counted and cached first when it is 0,
/// together with the slot's row of word ends.
inline std::uint8_t cachedWordCount(PhraseStore& store, std::uint16_t slot) {
  std::uint8_t& cached = store.wordCount(slot);
  // Even an empty phrase counts as 1, so 0 can only mean not yet counted.
  if (cached == 0) [[unlikely]]
    cached = fillWordEnds(store.blockBytes(slot), store.text(slot).size(), store.wordEndsToFill(slot));
  return cached;
}

}  // namespace

PickedFragment pickOpeningFragment(PhraseStore& store, RandomSource& random) {
  std::uint16_t slot = static_cast<std::uint16_t>(randomBelow(random, store.count()) + 1);
  unsigned wordTarget = randomBelow(random, 5) + 1u;
  // Called for the row it fills, which nthWordEnd reads below; the count is not needed.
  cachedWordCount(store, slot);
  std::string_view phrase = store.text(slot);
  return {phrase.substr(0, nthWordEnd(store.wordEnds(slot), wordTarget)), store.blockBytes(slot)};
}

PickedFragment pickInnerFragment(PhraseStore& store, RandomSource& random) {
  std::uint16_t slot = static_cast<std::uint16_t>(randomBelow(random, store.count()) + 1);
  unsigned wordTarget = randomBelow(random, 5) + 1u;
  std::uint8_t words = cachedWordCount(store, slot);
  // Drawn even for a one-word phrase, so each inner fragment takes three draws. In "ab cd," (2
  // words), start 1 with target 1 gives "cd".
  unsigned startWord = randomBelow(random, words);
  std::string_view phrase = store.text(slot);
  const char* block = store.blockBytes(slot);
  const FragmentBounds b = innerFragmentBounds(block, phrase.size(), store.wordEnds(slot), startWord, wordTarget);
  return {phrase.substr(b.start, b.stop - b.start), block};
}

}  // namespace jabberix
