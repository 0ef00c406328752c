#include "store/standard_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/loader_fixture.h"
#include "support/string_source.h"
#include "util/strings.h"

namespace jabberix {
namespace {

using test_support::LoaderFixture;
using Phrases = std::vector<std::string>;

/// The phrases that one /INPUT of this input adds after the built-ins.
Phrases sentencesOf(const std::string& input) {
  LoaderFixture f(input);
  f.putBuiltIns();
  loadStandardInput(f.load);
  EXPECT_EQ(f.written(), "") << "input '" << input << "'";
  EXPECT_TRUE(f.platform.standardInput().atEnd());
  return f.phrasesAfter(2);
}

TEST(StandardInput, SentencesOfTheWorkedExamples) {
  struct Case {
    std::string input;
    Phrases phrases;
  };
  const Case cases[] = {
      {"", {}},
      {"Hello world. This is it! And more", {"Hello world", "This is it"}},
      {"This is a\r\nlong sentence.\r\n", {"This is a long sentence"}},
      {"One; two: three, four! Five?", {"One", "two: three, four", "Five"}},
      {"Wait... what? Ok.", {"Wait", "what"}},       // 'Ok' is dropped as too short
      {"Hi. . There.", {"Hi", "", "There"}},          // a lone space becomes an empty phrase
      {"Hi. .", {"Hi"}},                              // and, last, is dropped
      {std::string(100, 'x') + ".", {std::string(80, 'x')}},
      {"no mark at all\r\nanywhere\r\n", {}},
      // Lines are trimmed and joined by single spaces; an empty line adds one.
      {"  first  \r\n\r\n  part.", {"first  part"}},
      {"a\nb\rc\r\nd.", {"a b c d"}},
      {"Stop here.\x1a Not this.", {"Stop here"}},     // 26 ends the input
      {"Tab\tstays; ok", {"Tab\tstays"}},
  };
  for (const Case& c : cases) EXPECT_EQ(sentencesOf(c.input), c.phrases) << "input '" << c.input << "'";
}

TEST(StandardInput, CountsOneSourcePerCall) {
  LoaderFixture f("One. Two.");
  f.putBuiltIns();
  loadStandardInput(f.load);
  EXPECT_EQ(f.sourceFileCount, 1);
  // A second call finds the input at its end: it stores nothing but counts.
  loadStandardInput(f.load);
  EXPECT_EQ(f.sourceFileCount, 2);
  EXPECT_EQ(f.phrasesAfter(2), (Phrases{"One", "Two"}));
}

TEST(StandardInput, DropsAShortLastPhraseOfAnEarlierSource) {
  LoaderFixture f("");
  f.putBuiltIns();
  std::string text = "yy";
  f.store.appendPhrase(text);  // as a source file would leave it
  loadStandardInput(f.load);
  EXPECT_EQ(f.store.count(), 2);
  EXPECT_EQ(f.sourceFileCount, 1);

  // Also on a second /INPUT, after a source stored a short phrase between.
  LoaderFixture g("Long enough. Ok.");
  g.putBuiltIns();
  loadStandardInput(g.load);
  EXPECT_EQ(g.phrasesAfter(2), Phrases{"Long enough"});
  text = "ab";
  g.store.appendPhrase(text);
  loadStandardInput(g.load);
  EXPECT_EQ(g.phrasesAfter(2), Phrases{"Long enough"});
  // The built-ins are long: nothing more is ever dropped.
  loadStandardInput(g.load);
  loadStandardInput(g.load);
  EXPECT_EQ(g.store.count(), 3);
  EXPECT_EQ(g.sourceFileCount, 4);
}

TEST(StandardInput, FullStoreStopsStoringButReadsToTheEnd) {
  std::string input;
  for (int i = 0; i < 10; ++i) input += "Sentence number " + std::to_string(i) + ".\r\n";
  input += "\x1a" "after the end.";
  LoaderFixture f(input);
  f.putBuiltIns();
  f.fillTo(kMaxPhrases - 3);
  loadStandardInput(f.load);
  EXPECT_EQ(f.store.count(), kMaxPhrases);
  EXPECT_EQ(f.store.text(kMaxPhrases), "Sentence number 2");
  EXPECT_TRUE(f.platform.standardInput().atEnd());
  EXPECT_EQ(f.platform.standardInput().takeByte(), -1);
  EXPECT_EQ(f.written(), "");
  EXPECT_EQ(f.sourceFileCount, 1);
}

TEST(StandardInput, ShortHeapStopsStoringQuietly) {
  // Room for the built-ins and one more block.
  LoaderFixture f("First one. Second one. Third one.", 81 * 2 + 82);
  f.putBuiltIns();
  loadStandardInput(f.load);
  EXPECT_EQ(f.phrasesAfter(2), Phrases{"First one"});
  EXPECT_FALSE(f.store.outOfMemory());
  EXPECT_EQ(f.written(), "");
  EXPECT_TRUE(f.platform.standardInput().atEnd());
}

TEST(StandardInput, ManySentencesFillTheStoreExactly) {
  std::string input;
  for (int i = 0; i < 6100; ++i) input += "Line " + std::to_string(i) + ".\r\n";
  LoaderFixture f(input);
  f.putBuiltIns();
  loadStandardInput(f.load);
  EXPECT_EQ(f.store.count(), kMaxPhrases);
  EXPECT_EQ(f.store.text(3), "Line 0");
  EXPECT_EQ(f.store.text(kMaxPhrases), "Line 5997");
}

/// The sentence reader one byte at a time, as its rules say: each line
/// trimmed, a space after it when it is shorter than the bound, marks
/// ending sentences.
void referenceSentences(PhraseStore& store, const std::string& input) {
  TextReader in(std::make_unique<test_support::StringSource>(input));
  std::string sentence;
  while (!in.atEnd()) {
    std::string line(trim(in.readLine(kTextBound)));
    if (line.size() < kTextBound) line.push_back(' ');
    for (char c : line) {
      if (!isSentenceMark(c)) {
        if (sentence.size() < kTextBound) sentence.push_back(c);
      } else if (!sentence.empty() && !store.appendPhrase(sentence)) {
        return;
      }
    }
  }
}

TEST(StandardInput, SentencesAsTheRulesCutThem) {
  // The reader takes the runs between marks whole; here it is held to the
  // byte-at-a-time reading on random inputs: every mark, line ends of
  // every kind, runs of spaces, lines and sentences past the bound, a store
  // that fills up and a heap that runs short.
  static const std::string kBytes = "abcdefgh  .;!?,\t\b\xe9";
  std::mt19937 rng(21);
  for (int round = 0; round < 300; ++round) {
    const std::size_t size = std::uniform_int_distribution<std::size_t>(0, round % 25 == 1 ? 150000 : 6000)(rng);
    std::string input;
    while (input.size() < size) {
      int kind = std::uniform_int_distribution<int>(0, 99)(rng);
      if (kind < 4) {
        input += "\r\n";
      } else if (kind < 6) {
        input += '\n';
      } else if (kind < 7) {
        input += '\r';
      } else if (kind == 7) {
        input += std::string(std::uniform_int_distribution<std::size_t>(20, 400)(rng), 'w');
      } else if (kind == 8) {
        input += std::string(std::uniform_int_distribution<std::size_t>(5, 40)(rng), ' ');
      } else if (kind == 9 && std::uniform_int_distribution<int>(0, 40)(rng) == 0) {
        input += '\x1a';
      } else {
        input += kBytes[std::uniform_int_distribution<std::size_t>(0, kBytes.size() - 1)(rng)];
      }
    }
    const std::uint32_t heap = round % 5 == 0 ? 81 * 40 : NotionalHeap::kDefaultSize;
    LoaderFixture f(input, heap);
    PhraseStore expected(heap);
    if (round % 7 == 0) {
      f.fillTo(5990);
      for (std::uint16_t slot = 1; slot <= f.store.count(); ++slot) {
        std::string text(f.store.text(slot));
        expected.appendPhrase(text);
      }
    }
    loadStandardInput(f.load);
    referenceSentences(expected, input);
    if (expected.count() > 0 && expected.text(expected.count()).size() <= 2) expected.dropLastPhrase();
    ASSERT_EQ(f.store.count(), expected.count()) << "round " << round;
    for (std::uint16_t slot = 1; slot <= expected.count(); ++slot)
      ASSERT_EQ(f.store.text(slot), expected.text(slot)) << "round " << round << " slot " << slot;
    EXPECT_TRUE(f.platform.standardInput().atEnd()) << "round " << round;
  }
}

}  // namespace
}  // namespace jabberix
