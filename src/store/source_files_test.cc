#include "store/source_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/failure.h"
#include "support/loader_fixture.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace jabberix {
namespace {

using test_support::InDirectory;
using test_support::LoaderFixture;
using test_support::TempDir;
using test_support::UnprivilegedUser;
using test_support::textLines;
using Phrases = std::vector<std::string>;

const std::string kFox = "The quick brown fox jumps over the lazy dog and keeps running far away from here";

/// A test working in a temporary directory of its own.
class SourceFiles : public ::testing::Test {
 protected:
  SourceFiles() : inside(tmp.path()) {}

  /// Loads one file of these bytes through the pattern of its upper-cased
  /// name, as /F would.
  void loadText(const std::string& bytes, const std::string& name = "source.txt") {
    tmp.file(name, bytes);
    loadFileSet(f.load, upperOf(name));
  }
  static std::string upperOf(std::string name) {
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return name;
  }

  TempDir tmp;
  InDirectory inside;
  LoaderFixture f;
};

TEST_F(SourceFiles, ShortFileIsStoredAtItsEndWithoutAnnouncement) {
  loadText("Hello world.\r\n");
  EXPECT_EQ(f.phrases(), Phrases{"Hello world."});
  EXPECT_EQ(f.sourceFileCount, 0);
  EXPECT_EQ(f.written(), "Parsing: SOURCE.TXT\r\n");
}

TEST_F(SourceFiles, LinesRunOnIntoOnePhrase) {
  loadText("ab cd\r\nef\r\n");
  EXPECT_EQ(f.phrases(), Phrases{"ab cd ef"});
}

TEST_F(SourceFiles, SeventyEightCharactersFitSeventyNineDoNot) {
  const std::string ten(10, 't');
  loadText(ten + " " + std::string(67, 's') + "\r\n", "fits.txt");
  EXPECT_EQ(f.phrases(), Phrases{ten + " " + std::string(67, 's')});
  EXPECT_EQ(f.sourceFileCount, 0);

  loadText(ten + " " + std::string(68, 'w') + "\r\n", "wraps.txt");
  EXPECT_EQ(f.phrasesAfter(1), (Phrases{ten, std::string(68, 'w')}));
  EXPECT_EQ(f.sourceFileCount, 1);
  EXPECT_EQ(f.written(),
            "Parsing: FITS.TXT\r\n"
            "Parsing: WRAPS.TXT\r\n"
            "Source File #1: wraps.txt\r\n");
}

TEST_F(SourceFiles, ThreeFoxLinesGiveFourPhrases) {
  loadText(textLines({kFox, kFox, kFox}), "fox.txt");
  const Phrases expected = {
      kFox.substr(0, 75),             // ... "away from"
      "here " + kFox.substr(0, 70),   // "here" ... "away"
      "from here " + kFox.substr(0, 65),  // "from" ... "far"
      "away from here",
  };
  EXPECT_EQ(f.phrases(), expected);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(expected[i].size(), 75u);
  EXPECT_EQ(f.sourceFileCount, 1);
  EXPECT_EQ(f.written(), "Parsing: FOX.TXT\r\nSource File #1: fox.txt\r\n");
}

TEST_F(SourceFiles, ShortLinesLetTheBufferRunAhead) {
  loadText(textLines(std::vector<std::string>(100, "a")));
  std::string first;
  for (int i = 0; i < 40; ++i) first += "a ";
  std::string last = "a";
  for (int i = 1; i < 22; ++i) last += " a";
  EXPECT_EQ(f.phrases(), (Phrases{first, last}));
  EXPECT_EQ(last.size(), 43u);
  EXPECT_EQ(f.sourceFileCount, 1);
}

TEST_F(SourceFiles, OverlongWordForcesAHandOverOfTheEmptyBuffer) {
  std::string word;
  for (int i = 0; i < 100; ++i) word += static_cast<char>('a' + i % 26);
  loadText(textLines({word, "yy"}));
  EXPECT_EQ(f.phrases(), (Phrases{word.substr(0, 80), "yy"}));
  EXPECT_EQ(f.sourceFileCount, 1);
}

// A line of one word of 255 bytes fills the phrase buffer. After a
// hand-over that stored nothing (an empty line's single space) the buffer
// still holds that space, so the word loses its last byte; its phrase is
// then trimmed of the backspaces that byte had kept. Handed over after a
// stored phrase, the buffer is empty and takes the whole word.
TEST_F(SourceFiles, AWholeLineWordLosesItsLastByteToTheBuffersSpace) {
  const std::string word = std::string(60, 'x') + std::string(194, '\b') + "z";
  ASSERT_EQ(word.size(), 255u);
  const std::string hundred(100, 'a');
  loadText(textLines({hundred, "", word + "beyond the room", "yy"}), "space.txt");
  EXPECT_EQ(f.phrases(), (Phrases{std::string(80, 'a'), std::string(60, 'x'), "yy"}));

  loadText(textLines({hundred, word, "yy"}), "empty.txt");
  EXPECT_EQ(f.phrasesAfter(3), (Phrases{std::string(80, 'a'), word.substr(0, 80), "yy"}));
}

TEST_F(SourceFiles, EmptyLines) {
  loadText("\r\n", "one.txt");
  EXPECT_EQ(f.phrases(), Phrases{});
  loadText("\r\n\n\r\n", "three.txt");
  EXPECT_EQ(f.phrases(), Phrases{""});
  loadText("", "empty.txt");
  EXPECT_EQ(f.phrases(), Phrases{""});
  EXPECT_EQ(f.sourceFileCount, 0);
}

TEST_F(SourceFiles, PhrasesNeverSpanTwoFiles) {
  tmp.file("a.txt", "first\r\n");
  tmp.file("b.txt", "second\r\n");
  loadFileSet(f.load, "?.TXT");
  EXPECT_EQ(f.phrases(), (Phrases{"first", "second"}));
}

TEST(StripToWords, LettersAndSpacesStay) {
  EXPECT_EQ(stripToWords("Mid-day at 5, then rest!"), "Mid day at  then rest");
  EXPECT_EQ(stripToWords("1234567890"), "");
  EXPECT_EQ(stripToWords(""), "");
  EXPECT_EQ(stripToWords("\tdon't\tstop-"), "dont stop");
  EXPECT_EQ(stripToWords("caf\xe9 \x01ok\b"), "caf ok");
}

TEST_F(SourceFiles, StripPunctuationAppliesToLaterLines) {
  loadText("Mid-day at 5, then rest!\r\n", "before.txt");
  f.settings.stripPunctuation = true;
  loadText("Mid-day at 5, then rest!\r\n", "after.txt");
  loadText("2024\r\n\r\n", "digits.txt");  // two lines that strip to nothing
  EXPECT_EQ(f.phrases(), (Phrases{"Mid-day at 5, then rest!", "Mid day at  then rest", ""}));
}

TEST_F(SourceFiles, TabIsAnOrdinaryCharacterWithoutStripping) {
  loadText("\tlead a\tb c\t\r\n");
  EXPECT_EQ(f.phrases(), Phrases{"\tlead a\tb c\t"});
}

TEST_F(SourceFiles, AnnouncementsCountEveryWrappedFile) {
  tmp.dir("Sub");
  tmp.file("Sub/one.txt", textLines({kFox, kFox}));
  tmp.file("Sub/short.txt", "tiny\r\n");
  tmp.file("Sub/two.txt", textLines({kFox, kFox}));
  f.sourceFileCount = 4;
  loadFileSet(f.load, "SUB/*.TXT");
  EXPECT_EQ(f.sourceFileCount, 6);
  EXPECT_EQ(f.written(),
            "Parsing: SUB/*.TXT\r\n"
            "Source File #5: SUB/one.txt\r\n"
            "Source File #6: SUB/two.txt\r\n");
}

TEST_F(SourceFiles, PatternMatchingNothingWritesOnlyParsing) {
  loadFileSet(f.load, "NOTHING*.TXT");
  EXPECT_EQ(f.written(), "Parsing: NOTHING*.TXT\r\n");
  EXPECT_EQ(f.store.count(), 0);
}

TEST_F(SourceFiles, FullStoreLoadsNothingAndReportsNothing) {
  f.fillTo(kMaxPhrases);
  loadText(textLines({kFox, kFox}), "fox.txt");
  EXPECT_EQ(f.written(), "Parsing: FOX.TXT\r\n");
  EXPECT_EQ(f.store.count(), kMaxPhrases);
  EXPECT_EQ(f.sourceFileCount, 0);
}

TEST_F(SourceFiles, StoreFillingUpStopsTheLoadAtTheWrapPoint) {
  // Room for one more phrase: the first hand-over fills the store, the load
  // stops there, and no wrap point was passed while loading went on.
  f.fillTo(kMaxPhrases - 1);
  loadText(textLines({kFox, kFox, kFox}), "fox.txt");
  EXPECT_EQ(f.store.count(), kMaxPhrases);
  EXPECT_EQ(f.store.text(kMaxPhrases), kFox.substr(0, 75));
  EXPECT_EQ(f.written(), "Parsing: FOX.TXT\r\n");

  // Room for two: the file had passed one wrap point and is announced.
  LoaderFixture g;
  g.fillTo(kMaxPhrases - 2);
  loadFileSet(g.load, "FOX.TXT");
  EXPECT_EQ(g.phrasesAfter(kMaxPhrases - 2), (Phrases{kFox.substr(0, 75), "here " + kFox.substr(0, 70)}));
  EXPECT_EQ(g.written(), "Parsing: FOX.TXT\r\nSource File #1: fox.txt\r\n");
}

TEST_F(SourceFiles, ShortHeapStopsTheLoadWithOneReport) {
  // Two blocks fit; at the third hand-over only 41 bytes are free.
  LoaderFixture g("", 81 + 82 + 40);
  tmp.file("fox.txt", textLines({kFox, kFox, kFox}));
  tmp.file("more.txt", "never read\r\n");
  loadFileSet(g.load, "*.TXT");
  EXPECT_EQ(g.phrases(), (Phrases{kFox.substr(0, 75), "here " + kFox.substr(0, 70)}));
  EXPECT_TRUE(g.store.outOfMemory());
  EXPECT_EQ(g.written(), "Parsing: *.TXT\r\nOut of memory. \r\nSource File #1: fox.txt\r\n");
}

/// A platform whose directory search reports a file that is gone by the
/// time it is opened.
class VanishingFile : public ScriptedPlatform {
 public:
  NameList findFiles(std::string_view, int& searchError, std::vector<UnreachedEntry>&) override {
    searchError = 0;
    NameList names;
    names.add("gone.txt");
    return names;
  }
};

TEST(SourceFile, MatchThatCannotBeOpenedEndsTheRunWithStatusOne) {
  VanishingFile platform;
  LoadSettings settings;
  PhraseStore store;
  std::uint16_t count = 0;
  Messages messages(platform);
  SourceLoad load{platform, settings, store, count, messages};
  try {
    loadFileSet(load, "DIR/*.TXT");
    FAIL() << "the run went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
  }
  EXPECT_EQ(platform.written(), "Parsing: DIR/*.TXT\r\nFile not found: \"DIR/gone.txt\"\r\n");
}

TEST_F(SourceFiles, UnreadableMatchEndsTheRunWithStatusOne) {
  const UnprivilegedUser user;
  user.letIn(tmp);
  const std::string locked = tmp.file("locked.txt", "text\r\n");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  // The load and what it wrote, as the user (who cannot read the file).
  const std::string outcome = user.run([&] {
    try {
      loadFileSet(f.load, "LOCKED.TXT");
      return std::string("went on: ") + f.written();
    } catch (const ProgramExit& exit) {
      return "status " + std::to_string(exit.status) + ": " + f.written();
    }
  });
  EXPECT_EQ(outcome, "status 1: Parsing: LOCKED.TXT\r\nFile not found: \"locked.txt\"\r\n");
}

}  // namespace
}  // namespace jabberix
