// The budgets of the command line, --words, --sentences and --paragraphs:
// whole runs in process, each ending exactly where its budget says.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "driver/program.h"
#include "support/scripted_platform.h"
#include "support/text_checks.h"

namespace jabberix {
namespace {

using test_support::countOf;

const std::string kSample = "/F" JABBERIX_SOURCE_DIR "/examples/sample.txt";

LongSettings budget(BudgetUnit unit, std::int32_t n) {
  LongSettings settings;
  settings.budgetUnit = unit;
  settings.budget = n;
  return settings;
}

std::string plainRun(std::uint32_t seed, const std::vector<std::string>& args, const LongSettings& settings) {
  ScriptedPlatform p(seed);
  EXPECT_EQ(runProgram(p, args, NotionalHeap::kDefaultSize, true, settings), 0);
  return p.written();
}

TEST(Budgets, EachEndsWhereItsCountIsReached) {
  struct Case {
    const char* what;
    LongSettings settings;
    std::string expected;
  };
  const std::string first =
      "  Daro, blab, this, the sample is the sample\n"
      "phrase;\n"
      "\n"
      "  Daro, blab Jabberix babbling sibling to\n"
      "Brisk-Blurbs sample phrase for Jabberix.\n";
  const std::string second = "Jabberix is the bumbling, babbling babbling\nsibling to;";
  const Case cases[] = {
      // 9 words in the first sentence, 11 in the second: a budget from 10
      // to 20 ends with the second.
      {"the first sentence's last word", budget(BudgetUnit::Words, 9),
       "  Daro, blab, this, the sample is the sample\nphrase;\n"},
      {"the second sentence's first word", budget(BudgetUnit::Words, 10), first},
      {"the second sentence's last word", budget(BudgetUnit::Words, 20), first},
      {"the third sentence's first word", budget(BudgetUnit::Words, 21), first + second + "\n"},
      {"sentences", budget(BudgetUnit::Sentences, 3), first + second + "\n"},
      // The first paragraph is the first sentence; the second holds the
      // next ones up to the sentence that would open the third.
      {"paragraphs", budget(BudgetUnit::Paragraphs, 2),
       first + second +
           " Daro, is babbling sibling the\n"
           "sample phrase Brisk-Blurbs Jabberix Jabberix is\n"
           "the bumbling, babbling Daro; Daro, blab, this,\n"
           "babbling, Daro, blab phrase the Jabberix\n"
           "Brisk-Blurbs, Daro, blab, this is simply\n"
           "Jabberix is the bumbling sample phrase for.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(plainRun(21, {"/MX50", "/P3"}, c.settings), c.expected);
  }
}

TEST(Budgets, ParagraphsUnderPlainAreExactlyN) {
  for (std::uint32_t seed = 0; seed < 40; ++seed) {
    for (std::int32_t n : {1, 2, 5}) {
      for (const char* odds : {"/P0", "/P2", "/P5"}) {
        SCOPED_TRACE(std::to_string(seed) + " " + odds + " " + std::to_string(n));
        const std::string out = plainRun(seed, {kSample, odds, "/MX40"}, budget(BudgetUnit::Paragraphs, n));
        // Paragraphs stand apart by an empty line; the run ends in one line end.
        EXPECT_EQ(countOf(out, "\n\n") + 1, static_cast<std::size_t>(n));
      }
    }
  }
}

TEST(Budgets, OneSentenceMoreIsTheSameRunAndOneSentenceMore) {
  for (std::uint32_t seed = 0; seed < 40; ++seed) {
    std::string before = plainRun(seed, {kSample, "/MX30"}, budget(BudgetUnit::Sentences, 1));
    for (std::int32_t n = 2; n <= 6; ++n) {
      SCOPED_TRACE(std::to_string(seed) + " " + std::to_string(n));
      const std::string after = plainRun(seed, {kSample, "/MX30"}, budget(BudgetUnit::Sentences, n));
      // The shorter run's last line end (and the space a plain line drops
      // before it) is where the longer run goes on.
      ASSERT_TRUE(before.ends_with("\n"));
      const std::string kept = before.substr(0, before.size() - 1);
      ASSERT_EQ(after.substr(0, kept.size()), kept);
      EXPECT_GT(after.size(), before.size());
      before = after;
    }
    // The draws are those of the same run with a line budget.
    const std::string lines = plainRun(seed, {kSample, "/MX30", "/MY400"}, LongSettings{});
    EXPECT_EQ(lines.substr(0, before.size() - 1), before.substr(0, before.size() - 1));
  }
}

TEST(Budgets, TheWordBudgetEndsInTheSentenceOfTheNthWord) {
  // Under /R a fragment holds no punctuation, so the words of a run are its
  // runs of bytes other than spaces and line ends that hold more than the
  // endings' and joiners' punctuation.
  const auto wordsOf = [](const std::string& out) {
    std::size_t words = 0;
    for (std::size_t at = 0; at < out.size();) {
      const std::size_t end = std::min(out.find_first_of(" \n", at), out.size());
      const std::string_view token(out.data() + at, end - at);
      words += token.find_first_not_of(".!?,:;") != std::string_view::npos;
      at = end + 1;
    }
    return words;
  };
  for (std::uint32_t seed = 0; seed < 30; ++seed) {
    // The runs of one, two, ... sentences, until one has 60 words.
    std::vector<std::string> bySentences;
    while (bySentences.empty() || wordsOf(bySentences.back()) < 60)
      bySentences.push_back(plainRun(seed, {"/R", kSample, "/MX60"},
                                     budget(BudgetUnit::Sentences, static_cast<std::int32_t>(bySentences.size() + 1))));
    for (std::int32_t n = 1; n <= 60; n += 7) {
      SCOPED_TRACE(std::to_string(seed) + " " + std::to_string(n));
      // The budget of n words is the run of the first sentence count that
      // reaches n words.
      std::size_t k = 0;
      while (wordsOf(bySentences[k]) < static_cast<std::size_t>(n)) ++k;
      EXPECT_EQ(plainRun(seed, {"/R", kSample, "/MX60"}, budget(BudgetUnit::Words, n)), bySentences[k]);
    }
  }
}

TEST(Budgets, TheStatusBlockNamesTheBudgetAndMyNoLongerCounts) {
  struct Case {
    LongSettings settings;
    const char* line;
  };
  const Case cases[] = {
      {budget(BudgetUnit::Words, 7), "\r\nWords to go: 7\r\n\r\n"},
      {budget(BudgetUnit::Sentences, 2147483647), "\r\nSentences to go: 2147483647\r\n\r\n"},
      {budget(BudgetUnit::Paragraphs, 1), "\r\nParagraphs to go: 1\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A quit key at the first pause ends even the largest budget.
    ScriptedPlatform p(5);
    p.keys = {'q'};
    EXPECT_EQ(runProgram(p, {"/MY0", "/PR1", "/MX20"}, NotionalHeap::kDefaultSize, false, c.settings), 0);
    const std::string& out = p.written();
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    EXPECT_EQ(out.find("Lines to go"), std::string::npos);
    EXPECT_FALSE(out.ends_with("\r\n\r\n")) << out;  // /MY0 would have written no sentence
  }
  // /MY before or after a budget changes nothing.
  const LongSettings three = budget(BudgetUnit::Sentences, 3);
  EXPECT_EQ(plainRun(3, {"/MY1", kSample}, three), plainRun(3, {kSample, "/MY400"}, three));
}

}  // namespace
}  // namespace jabberix
