#include "babble/fragments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "babble/word_ends.h"
#include "support/fragment_pickers.h"

namespace jabberix {
namespace {

using test_support::pickInnerFragment;
using test_support::pickOpeningFragment;

constexpr std::string_view kDaro = "Daro, blab, this is simply the sample phrase for Jabberix";
constexpr std::string_view kBumbling = "Jabberix is the bumbling, babbling sibling to Brisk-Blurbs";

/// The phrase's first words, up to the k-th word end, as the opening
/// picker finds them in a phrase block.
std::string_view firstWords(std::string_view phrase, unsigned k) {
  char block[kPhraseLength] = {};
  std::memcpy(block, phrase.data(), phrase.size());
  std::uint8_t row[kWordEndRowSize];
  fillWordEnds(block, phrase.size(), row);
  return phrase.substr(0, nthWordEnd(row, k));
}

/// The word count the pickers cache for a phrase.
unsigned countWords(std::string_view phrase) {
  char block[kPhraseLength] = {};
  std::memcpy(block, phrase.data(), phrase.size());
  std::uint8_t row[kWordEndRowSize];
  return fillWordEnds(block, phrase.size(), row);
}

std::string opening(PhraseStore& store, RandomSource& random) {
  return std::string(pickOpeningFragment(store, random));
}
std::string inner(PhraseStore& store, RandomSource& random) {
  return std::string(pickInnerFragment(store, random));
}

PhraseStore storeOf(std::initializer_list<std::string_view> phrases) {
  PhraseStore store;
  for (std::string_view p : phrases) store.putBuiltIn(p);
  return store;
}

/// The generator's step, written out: seed * 134775813 + 1 modulo 2^32.
std::uint32_t nextSeed(std::uint32_t seed) { return seed * 134775813u + 1u; }

/// The first seed whose next draws give the wanted values, each a pair of
/// range and result, in order: a draw below n is the upper half of the
/// next seed modulo n.
std::uint32_t seedGiving(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& draws) {
  for (std::uint32_t start = 0;; ++start) {
    std::uint32_t seed = start;
    bool all = true;
    for (auto [range, value] : draws) {
      seed = nextSeed(seed);
      all = all && (seed >> 16) % range == value;
    }
    if (all) return start;
  }
}

TEST(Fragments, WordEndsOfTheSamplePhrase) {
  // Word ends at positions 5, 11, 17, 20, 27, 31, 38, 45 and 49: the scan
  // from the start copies up to the k-th of them.
  const std::size_t ends[] = {5, 11, 17, 20, 27, 31, 38, 45, 49};
  for (unsigned k = 1; k <= 9; ++k) EXPECT_EQ(firstWords(kDaro, k).size(), ends[k - 1] - 1) << k;
  EXPECT_EQ(firstWords(kDaro, 10), kDaro);
  EXPECT_EQ(firstWords(kDaro, 41), kDaro);
  EXPECT_EQ(countWords(kDaro), 10);
  EXPECT_EQ(countWords(kBumbling), 8);
}

TEST(Fragments, FragmentsOfTheBuiltInPhrases) {
  struct Case {
    bool opening;
    std::uint16_t slot, wordTarget, startWord;
    const char* expected;
  };
  const Case cases[] = {
      {true, 1, 1, 0, "Daro"},
      {true, 1, 2, 0, "Daro, blab"},
      {true, 1, 3, 0, "Daro, blab, this"},
      {true, 2, 5, 0, "Jabberix is the bumbling, babbling"},
      {false, 1, 1, 1, "blab"},  // " blab" loses its leading space
      {false, 1, 3, 1, "blab, this is"},
      {false, 1, 1, 9, "Jabberix"},
      {false, 1, 5, 9, "Jabberix"},
      {false, 1, 2, 0, "Daro, blab"},
      {false, 2, 2, 3, "bumbling, babbling"},
      {false, 2, 5, 7, "Brisk-Blurbs"},  // the hyphen joins the last word
  };
  for (const Case& c : cases) {
    PhraseStore store = storeOf({kDaro, kBumbling});
    std::vector<std::pair<std::uint16_t, std::uint16_t>> draws = {{2, c.slot - 1}, {5, c.wordTarget - 1}};
    if (!c.opening) draws.emplace_back(c.slot == 1 ? 10 : 8, c.startWord);
    RandomSource r{.seed = seedGiving(draws)};
    std::string got = c.opening ? opening(store, r) : inner(store, r);
    EXPECT_EQ(got, c.expected) << "slot " << c.slot << " target " << c.wordTarget << " start " << c.startWord;
    // Only the phrase drawn is counted, the opening's too.
    EXPECT_EQ(store.wordCount(c.slot), c.slot == 1 ? 10 : 8);
    EXPECT_EQ(store.wordCount(3 - c.slot), 0);
  }
}

TEST(Fragments, SeparatorEdgeCases) {
  struct Case {
    const char* phrase;
    std::uint8_t entry;
    std::vector<std::string> openings;  // for word targets 1, 2, 3, ...
  };
  const Case cases[] = {
      {"", 1, {"", ""}},
      {"Jabberwock", 1, {"Jabberwock", "Jabberwock"}},
      {"a.b!c?d\"e-f\tg'h", 1, {"a.b!c?d\"e-f\tg'h"}},
      {"one,two:three;four\bfive six", 6, {"one", "one,two", "one,two:three", "one,two:three;four"}},
      {"one, ;\btwo", 2, {"one", "one, ;\btwo"}},  // a run of separators ends one word
      {",lead on", 2, {",lead", ",lead on"}},      // position 1 is never a word end
      {";;x", 1, {";;x"}},
      {"ab cd,", 2, {"ab", "ab cd", "ab cd,"}},  // the last word end stops a scan but is not counted
      {"ab,", 1, {"ab", "ab,"}},
      {",", 1, {",", ","}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(countWords(c.phrase), c.entry) << c.phrase;
    for (unsigned k = 1; k <= c.openings.size(); ++k)
      EXPECT_EQ(firstWords(c.phrase, k), c.openings[k - 1]) << c.phrase << " target " << k;
  }
}

TEST(Fragments, InnerFragmentAtAFinalSeparator) {
  // "ab cd,": start word 1 begins after the space; the final comma is
  // copied only when the target passes the word end it stands at.
  for (auto [target, expected] : {std::pair{1, "cd"}, std::pair{2, "cd,"}}) {
    PhraseStore store = storeOf({"ab cd,"});
    RandomSource r{.seed = seedGiving({{1, 0}, {5, static_cast<std::uint16_t>(target - 1)}, {2, 1}})};
    EXPECT_EQ(inner(store, r), expected) << target;
  }
}

TEST(Fragments, EmptyPhraseAndPhraseWithoutSeparators) {
  for (std::string_view phrase : {std::string_view(""), std::string_view("Jabberwocky")}) {
    for (std::uint32_t seed : {0u, 1u, 77u, 123456u}) {
      PhraseStore store = storeOf({phrase});
      RandomSource r{.seed = seed};
      EXPECT_EQ(opening(store, r), phrase);
      EXPECT_EQ(inner(store, r), phrase);
      EXPECT_EQ(store.wordCount(1), 1);
    }
  }
}

TEST(Fragments, WordCountIsCachedOnce) {
  PhraseStore store = storeOf({kDaro, kBumbling});
  RandomSource second{.seed = seedGiving({{2, 1}, {5, 0}})};
  EXPECT_EQ(opening(store, second), "Jabberix");
  EXPECT_EQ(store.wordCount(2), 8);
  RandomSource first{.seed = seedGiving({{2, 0}, {5, 0}})};
  EXPECT_EQ(opening(store, first), "Daro");
  EXPECT_EQ(store.wordCount(1), 10);
  // A slot counted already is not counted again: the entry is used as it is.
  store.wordCount(1) = 3;
  // An inner fragment of slot 1 now draws its start word from 0..2.
  RandomSource r{.seed = seedGiving({{2, 0}, {5, 0}, {3, 2}})};
  EXPECT_EQ(inner(store, r), "this");
  EXPECT_EQ(store.wordCount(1), 3);
}

TEST(Fragments, DrawsPerFragment) {
  auto advanced = [](std::uint32_t seed, int times) {
    for (int i = 0; i < times; ++i) seed = nextSeed(seed);
    return seed;
  };
  // A one-word phrase still draws its start word.
  for (std::string_view phrase : {kDaro, std::string_view("Jabberwock")}) {
    for (std::uint32_t seed : {0u, 99u, 4000000000u}) {
      PhraseStore store = storeOf({phrase, kBumbling});
      RandomSource r{.seed = seed};
      opening(store, r);
      EXPECT_EQ(r.seed, advanced(seed, 2));
      inner(store, r);
      EXPECT_EQ(r.seed, advanced(seed, 5));
    }
  }
}

}  // namespace
}  // namespace jabberix
