#include "babble/fragments.h"

#include "util/strings.h"

namespace jabberix {

namespace {

/// Whether 0-based index i is a word end; index 0 never is.
bool isWordEnd(std::string_view p, std::size_t i) {
  return i > 0 && isWordSeparator(p[i]) && !isWordSeparator(p[i - 1]);
}

}  // namespace

std::uint8_t countWords(std::string_view phrase) {
  unsigned ends = 0;
  for (std::size_t i = 0; i + 1 < phrase.size(); ++i)
    if (isWordEnd(phrase, i)) ++ends;
  return static_cast<std::uint8_t>(ends + 1);
}

std::uint8_t ensureWordCount(PhraseStore& store, std::uint16_t slot) {
  std::uint8_t& cached = store.wordCount(slot);
  if (cached == 0) cached = countWords(store.text(slot));
  return cached;
}

std::string copyWords(std::string_view phrase, std::size_t p0, unsigned wordTarget) {
  // Copies from the byte after p0 up to, not including, the wordTarget-th
  // word end; a word end in the last position stops the copy too.
  std::size_t stop = phrase.size();
  unsigned ends = 0;
  for (std::size_t i = p0; i < phrase.size(); ++i) {
    if (isWordEnd(phrase, i) && ++ends >= wordTarget) {
      stop = i;
      break;
    }
  }
  return std::string(phrase.substr(p0, stop - p0));
}

std::string openingFragment(PhraseStore& store, RandomSource& random) {
  std::uint16_t slot = static_cast<std::uint16_t>(randomBelow(random, store.count()) + 1);
  unsigned wordTarget = randomBelow(random, 5) + 1u;
  ensureWordCount(store, slot);
  return copyWords(store.text(slot), 0, wordTarget);
}

std::string innerFragment(PhraseStore& store, RandomSource& random) {
  std::uint16_t slot = static_cast<std::uint16_t>(randomBelow(random, store.count()) + 1);
  unsigned wordTarget = randomBelow(random, 5) + 1u;
  std::uint8_t words = ensureWordCount(store, slot);
  unsigned startWord = randomBelow(random, words);
  std::string_view phrase = store.text(slot);
  std::size_t start = 0;  // 0-based index just after the start word's end
  if (startWord > 0) {
    unsigned ends = 0;
    for (std::size_t i = 0; i < phrase.size(); ++i) {
      if (isWordEnd(phrase, i) && ++ends == startWord) {
        // The scan starts after the word end: the separator itself was the
        // position p0 and is not copied.
        start = i + 1;
        break;
      }
    }
  }
  return std::string(trim(copyWords(phrase, start, wordTarget)));
}

}  // namespace jabberix
