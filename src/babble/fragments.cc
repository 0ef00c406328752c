#include "babble/fragments.h"

#include "babble/word_ends.h"
#include "util/strings.h"

namespace jabberix {

namespace {

/// Whether 0-based index i is a word end; index 0 never is.
bool isWordEnd(std::string_view p, std::size_t i) {
  return i > 0 && isWordSeparator(p[i]) && !isWordSeparator(p[i - 1]);
}

/// The slot's cached word count, counted and cached first when it is 0.
inline std::uint8_t cachedWordCount(PhraseStore& store, std::uint16_t slot) {
  std::uint8_t& cached = store.wordCount(slot);
  if (cached == 0) [[unlikely]] cached = countWords(store.text(slot));
  return cached;
}

}  // namespace

std::uint8_t countWords(std::string_view phrase) {
  unsigned ends = 0;
  for (std::size_t i = 0; i + 1 < phrase.size(); ++i)
    if (isWordEnd(phrase, i)) ++ends;
  return static_cast<std::uint8_t>(ends + 1);
}

PickedFragment pickOpeningFragment(PhraseStore& store, RandomSource& random) {
  std::uint16_t slot = static_cast<std::uint16_t>(randomBelow(random, store.count()) + 1);
  unsigned wordTarget = randomBelow(random, 5) + 1u;
  cachedWordCount(store, slot);
  std::string_view phrase = store.text(slot);
  const char* block = store.blockBytes(slot);
  WordEnds ends = WordEnds::ofBlock(block, phrase.size());
  return {phrase.substr(0, ends.nth(0, wordTarget)), block};
}

PickedFragment pickInnerFragment(PhraseStore& store, RandomSource& random) {
  std::uint16_t slot = static_cast<std::uint16_t>(randomBelow(random, store.count()) + 1);
  unsigned wordTarget = randomBelow(random, 5) + 1u;
  std::uint8_t words = cachedWordCount(store, slot);
  unsigned startWord = randomBelow(random, words);
  std::string_view phrase = store.text(slot);
  const char* block = store.blockBytes(slot);
  WordEnds ends = WordEnds::ofBlock(block, phrase.size());
  // The scan starts after the start word's end: that separator is the
  // position p0 and is not copied. startWord < words, so the end exists.
  // The word ends after it are the ones that follow the start word's.
  std::size_t start = 0;
  std::size_t stop;
  if (startWord > 0) {
    auto [end, later] = ends.nthAndLater(startWord, wordTarget);
    if (end < phrase.size()) start = end + 1;
    stop = later;
  } else {
    stop = ends.nth(0, wordTarget);
  }
  if (start >= phrase.size()) return {phrase.substr(phrase.size()), block};
  return {trim(phrase.substr(start, stop - start)), block};
}

}  // namespace jabberix
