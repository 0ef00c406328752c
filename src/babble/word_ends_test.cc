// The word-end rows and the fragment pickers built on them, against a
// plain byte-by-byte reading of the word rules on many random phrases.
#include "babble/word_ends.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "babble/fragments.h"
#include "support/fragment_pickers.h"
#include "support/scripted_platform.h"
#include "support/store_text.h"
#include "util/strings.h"

namespace jabberix {
namespace {

using test_support::pickInnerFragment;
using test_support::pickOpeningFragment;

bool separator(char c) { return c == ' ' || c == ',' || c == ':' || c == ';' || c == '\b'; }
bool wordEnd(std::string_view p, std::size_t i) { return i > 0 && separator(p[i]) && !separator(p[i - 1]); }

/// The n-th word end at `from` or later (n = 0 as 1), or the length.
std::size_t referenceNth(std::string_view p, std::size_t from, unsigned n) {
  unsigned ends = 0;
  for (std::size_t i = from; i < p.size(); ++i)
    if (wordEnd(p, i) && ++ends >= n) return i;
  return p.size();
}

/// Phrases thick with separators, runs of them and look-alikes ('.' '-' '9'
/// ':' next to ';', tab, bytes above 127).
std::string randomPhrase(std::mt19937& rng, std::size_t maxLength) {
  static const std::string kBytes = std::string("ab  ,:;\b.-9\t\xe9") + 'z';
  std::string p(std::uniform_int_distribution<std::size_t>(0, maxLength)(rng), ' ');
  for (char& c : p) c = kBytes[std::uniform_int_distribution<std::size_t>(0, kBytes.size() - 1)(rng)];
  return p;
}

TEST(WordEnds, AgreeWithTheByteByByteRules) {
  std::mt19937 rng(2024);
  // First the phrases with the most word ends a block can hold.
  std::string most[3];
  for (int i = 0; i < 40; ++i) most[0] += "a ", most[1] += "b,", most[2] += "c;";
  most[2].back() = 'd';
  for (int round = 0; round < 3000; ++round) {
    std::string p = round < 3 ? most[round] : randomPhrase(rng, kPhraseLength);
    char block[kPhraseLength];
    std::memset(block, round % 2 ? ' ' : ',', sizeof block);  // leftovers past the end must not count
    std::memcpy(block, p.data(), p.size());
    std::uint8_t row[kWordEndRowSize];
    unsigned words = 1;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) words += wordEnd(p, i);
    ASSERT_EQ(fillWordEnds(block, p.size(), row), words) << "'" << p << "'";
    // Every k a picker can ask for: a start word of up to 40 and five more.
    for (unsigned k = 1; k <= kWordEndRowSize + 5; ++k)
      ASSERT_EQ(nthWordEnd(row, k), referenceNth(p, 0, k)) << "'" << p << "' k " << k;
  }
}

// The pickers as the word rules describe them, drawing in the same order.
std::string referenceOpening(PhraseStore& store, RandomSource& random) {
  auto slot = static_cast<std::uint16_t>(randomBelow(random, store.count()) + 1);
  unsigned target = randomBelow(random, 5) + 1u;
  std::string_view p = store.text(slot);
  return std::string(p.substr(0, referenceNth(p, 0, target)));
}

std::string referenceInner(PhraseStore& store, RandomSource& random) {
  auto slot = static_cast<std::uint16_t>(randomBelow(random, store.count()) + 1);
  unsigned target = randomBelow(random, 5) + 1u;
  std::string_view p = store.text(slot);
  unsigned words = 1;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) words += wordEnd(p, i);
  unsigned startWord = randomBelow(random, static_cast<std::uint16_t>(words));
  std::size_t start = startWord > 0 ? referenceNth(p, 0, startWord) + 1 : 0;
  if (start >= p.size()) return "";
  return std::string(trim(p.substr(start, referenceNth(p, start, target) - start)));
}

TEST(WordEnds, PickersAgreeWithTheWordRules) {
  std::mt19937 rng(99);
  ScriptedPlatform platform;
  Messages messages(platform);
  PhraseStore store;
  // Phrases of every length, half stored as the loaders store them
  // (trimmed), so some begin with a comma, colon or semicolon, and half as
  // they stand, with spaces and backspaces at either end.
  while (!store.full()) {
    std::string p = randomPhrase(rng, kPhraseLength);
    if (p.size() < 2) p += "ab";
    if (rng() % 2 == 0) {
      store.putBuiltIn(p);
    } else {
      test_support::storeText(store, p, messages);
    }
  }
  RandomSource random, reference;
  random.seed = reference.seed = 12345;
  for (int i = 0; i < 50000; ++i) {
    if (i % 2) {
      ASSERT_EQ(pickInnerFragment(store, random), referenceInner(store, reference)) << "draw " << i;
    } else {
      ASSERT_EQ(pickOpeningFragment(store, random), referenceOpening(store, reference)) << "draw " << i;
    }
    ASSERT_EQ(random.seed, reference.seed);
  }
}

}  // namespace
}  // namespace jabberix
