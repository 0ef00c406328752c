// Whole runs that pin the bytes of every default and of every option. Each
// expected output is written out here, so that a default or an option value
// that is lost, misread or applied to the wrong setting changes bytes that a
// test compares; none of them is read back from the program's own settings.
// The runs are reproducible ones (seed 1), made in-process on the scripted
// platform, in a directory that holds a small text file and an option script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/program.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace jabberix {
namespace {

const std::string kEsc = "\x1b";
const std::string kLabel = kEsc + "[00;01;4m";    // the status block's label
const std::string kWhite = kEsc + "[00;37m";      // normal text
const std::string kYellow = kEsc + "[00;01;33m";  // the babble of /C1
const std::string kCyan = kEsc + "[00;01;36m";    // the babble of /C2
const std::string kDefault = kEsc + "[0m";        // the terminal's own rendition, last
const std::string kPause = [] {
  std::string s = "[Pause- Space=Continue, Q=Quit]";
  for (int i = 0; i < 31; ++i) s += "\b \b";
  return s;
}();

/// A control-code pair of /A2: the byte 3 and a digit.
std::string pair(char digit) { return std::string("\x03") + digit; }

/// The banner, then the lines, each with its line end.
std::string lines(const std::vector<std::string>& all) {
  std::string text = std::string(kBanner) + "\r\n";
  for (const std::string& line : all) text += line + "\r\n";
  return text;
}

/// Source text whose letters sit at the edges of the letter ranges ('A',
/// 'Z', 'a', 'z' beside '@', '[', '`', '{'), with digits, tabs and hyphens.
constexpr const char* kWords =
    "Mid-day at 5, then rest! A zebra's Q&A: [about] `quotes` {braces} @home.\n"
    "Zorro and Alice met at noon; they talked of tabs\tand hyphens - and of digits 0 to 9.\n";
constexpr const char* kScript = "/MX40\n/MY3\n/Fwords.txt\n# a note\n/SP2\n";

struct Case {
  std::vector<std::string> options;
  std::string standardInput;
  std::string expected;
  std::uint32_t seed = 1;
};

/// Runs each case in a directory holding words.txt and opts.opt.
void expectRuns(const std::vector<Case>& cases) {
  test_support::TempDir dir;
  dir.file("words.txt", kWords);
  dir.file("opts.opt", kScript);
  test_support::InDirectory inside(dir.path());
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& o : c.options) shown += o + " ";
    ScriptedPlatform p(c.seed, c.standardInput);
    EXPECT_EQ(runProgram(p, c.options), 0) << shown;
    EXPECT_EQ(p.written(), c.expected) << shown;
    EXPECT_EQ(p.errors, "") << shown;
  }
}

/// Three lines with every default but the budget.
const std::string kThreeLines = lines({
    "",
    "Jabberix:    162 bytes used.",
    "Phrases:     2",
    "Lines to go: 3",
    "",
    "  Daro, blab, this Daro, blab this is simply the sample Jabberix is the! ",
    "Jabberix is the bumbling phrase for Jabberix! Daro simply the sibling to",
    "Brisk-Blurbs. Jabberix is the phrase for Jabberix sibling to",
    "Brisk-Blurbs to Brisk-Blurbs, ",
});

/// Two lines in the colours of /A.
const std::string kColouredTwoLines =
    lines({
        "",
        kLabel + "Jabberix:    " + kWhite + "162 bytes used.",
        "Phrases:     2",
        "Lines to go: 2",
        "",
        kYellow + "  Daro, blab, this " + kYellow + "Daro, blab " + kYellow + "this is simply the sample " + kYellow +
            "Jabberix is the! " + kYellow,
        "Jabberix " + kYellow + "is the bumbling " + kYellow + "phrase for Jabberix! " + kYellow + "Daro " + kYellow +
            "simply the " + kYellow + "sibling to",
        "Brisk-Blurbs. ",
    }) +
    kWhite + kDefault;

TEST(WholeRun, EveryDefaultShowsInTheBytes) {
  // The defaults that a run shows with its budget set (column 75, no
  // indent, paragraph odds 5, no stirring, no pause, no colours), then the
  // colours that /A alone turns on: ANSI sequences and the bold yellow of
  // scheme 1. (Program.RunWithoutArguments pins the budget of 20.)
  expectRuns({
      {{"/MY3"}, "", kThreeLines},
      {{"/A", "/MY2"}, "", kColouredTwoLines},
  });
}

TEST(WholeRun, OneRunInTwentyStirsUntilTheTickMoves) {
  // Seed 70 draws the 0 in 20 that stirs the random source before the first
  // sentence; its draw is no multiple of 19 or 21. (Seed 1, pinned with /MY2
  // below, does not stir.)
  expectRuns({
      {{"/MY2"},
       "",
       lines({
           "",
           "Jabberix:    162 bytes used.",
           "Phrases:     2",
           "Lines to go: 2",
           "",
           "  Daro, blab, this Daro, blab, this is simply the sample. Jabberix is the",
           "bumbling, babbling is is the, Daro, blab, is simply the sample bumbling,",
           "babbling sibling to sibling to Brisk-Blurbs simply the sample phrase is",
           "the bumbling, babbling sibling blab, this is simply. ",
       }),
       70},
  });
}

TEST(WholeRun, EveryOptionChangesTheBytes) {
  expectRuns({
      // /S0 and a negative /S stir no more than no /S at all; /S3 three times.
      {{"/MY3"}, "", kThreeLines},
      {{"/S0", "/MY3"}, "", kThreeLines},
      {{"/S-2", "/MY3"}, "", kThreeLines},
      {{"/S3", "/MY3"},
       "",
       lines({
           "",
           "Jabberix:    162 bytes used.",
           "Phrases:     2",
           "Lines to go: 3",
           "",
           "  Daro, blab, this is is the sibling to simply the sample phrase is: ",
           "Jabberix is, blab, this is simply the Jabberix is the Jabberix phrase for ",
           "is simply Brisk-Blurbs... Daro, blab, this is, is simply the sample blab,",
           "this; ",
       })},
      {{"/P1", "/MY4"},
       "",
       lines({
           "",
           "Jabberix:    162 bytes used.",
           "Phrases:     2",
           "Lines to go: 4",
           "",
           "  Daro, blab, this Daro, blab this is simply the sample Jabberix is the! ",
           "Jabberix is the bumbling phrase for Jabberix! ",
           "",
           "  Daro simply the sibling to Brisk-Blurbs. ",
           "",
           "  Jabberix is the phrase for Jabberix sibling to Brisk-Blurbs to",
           "Brisk-Blurbs, ",
       })},
      // One space of indent, and none for a negative width.
      {{"/SP1", "/MY2"},
       "",
       lines({
           "",
           "Jabberix:    162 bytes used.",
           "Phrases:     2",
           "Lines to go: 2",
           "",
           "   Daro, blab, this Daro, blab this is simply the sample Jabberix is the! ",
           " Jabberix is the bumbling phrase for Jabberix! Daro simply the sibling to",
           " Brisk-Blurbs. ",
       })},
      {{"/SP-1", "/MY2"},
       "",
       lines({
           "",
           "Jabberix:    162 bytes used.",
           "Phrases:     2",
           "Lines to go: 2",
           "",
           "  Daro, blab, this Daro, blab this is simply the sample Jabberix is the! ",
           "Jabberix is the bumbling phrase for Jabberix! Daro simply the sibling to",
           "Brisk-Blurbs. ",
       })},
      {{"/SP3", "/MY3"},
       "",
       lines({
           "",
           "Jabberix:    162 bytes used.",
           "Phrases:     2",
           "Lines to go: 3",
           "",
           "     Daro, blab, this Daro, blab this is simply the sample Jabberix is the! ",
           "   Jabberix is the bumbling phrase for Jabberix! Daro simply the sibling to",
           "   Brisk-Blurbs. Jabberix is the phrase for Jabberix sibling to",
           "   Brisk-Blurbs to Brisk-Blurbs, ",
       })},
      {{"/MX30", "/MY3"},
       "",
       lines({
           "",
           "Jabberix:    162 bytes used.",
           "Phrases:     2",
           "Lines to go: 3",
           "",
           "  Daro, blab, this Daro,",
           "blab this is simply the",
           "sample Jabberix is the! ",
           "Jabberix is the bumbling ",
           "phrase for Jabberix! ",
       })},
      {{"/MY2"},
       "",
       lines({
           "",
           "Jabberix:    162 bytes used.",
           "Phrases:     2",
           "Lines to go: 2",
           "",
           "  Daro, blab, this Daro, blab this is simply the sample Jabberix is the! ",
           "Jabberix is the bumbling phrase for Jabberix! Daro simply the sibling to",
           "Brisk-Blurbs. ",
       })},
      {{"/PR2", "/MY4"},
       "",
       lines({
           "",
           "Jabberix:    162 bytes used.",
           "Phrases:     2",
           "Lines to go: 4",
           "",
           "  Daro, blab, this Daro, blab this is simply the sample Jabberix is the! ",
           "Jabberix is the bumbling phrase for Jabberix! Daro simply the sibling to",
           kPause + "Brisk-Blurbs. Jabberix is the phrase for Jabberix sibling to",
           "Brisk-Blurbs to Brisk-Blurbs, Daro, blab, this is is simply the! ",
           kPause + "Jabberix is the bumbling ",
       })},
      {{"/A", "/C2", "/MY2"},
       "",
       lines({
           "",
           kLabel + "Jabberix:    " + kWhite + "162 bytes used.",
           "Phrases:     2",
           "Lines to go: 2",
           "",
           kCyan + "  Daro, blab, this " + kCyan + "Daro, blab " + kCyan + "this is simply the sample " + kCyan +
               "Jabberix is the! " + kCyan,
           "Jabberix " + kCyan + "is the bumbling " + kCyan + "phrase for Jabberix! " + kCyan + "Daro " + kCyan +
               "simply the " + kCyan + "sibling to",
           "Brisk-Blurbs. ",
       }) + kWhite +
           kDefault},
      {{"/A1", "/MY2"}, "", kColouredTwoLines},
      {{"/A", "/C2", "/C1", "/MY2"}, "", kColouredTwoLines},
      {{"/A2", "/MY2"},
       "",
       lines({
           "",
           pair('7') + "Jabberix:    " + pair('0') + "162 bytes used.",
           "Phrases:     2",
           "Lines to go: 2",
           "",
           pair('2') + "  Daro, blab, this " + pair('2') + "Daro, blab " + pair('2') + "this is simply the sample " +
               pair('2') + "Jabberix is the! " + pair('2'),
           "Jabberix " + pair('2') + "is the bumbling " + pair('2') + "phrase for Jabberix! " + pair('2') + "Daro " +
               pair('2') + "simply the " + pair('2') + "sibling to",
           "Brisk-Blurbs. ",
       }) + pair('0')},
      {{"/A2", "/NA", "/A", "/C2", "/MY2"},
       "",
       lines({
           "",
           pair('7') + "Jabberix:    " + pair('0') + "162 bytes used.",
           "Phrases:     2",
           "Lines to go: 2",
           "",
           pair('1') + "  Daro, blab, this " + pair('1') + "Daro, blab " + pair('1') + "this is simply the sample " +
               pair('1') + "Jabberix is the! " + pair('1'),
           "Jabberix " + pair('1') + "is the bumbling " + pair('1') + "phrase for Jabberix! " + pair('1') + "Daro " +
               pair('1') + "simply the " + pair('1') + "sibling to",
           "Brisk-Blurbs. ",
       }) + pair('0')},
      {{"/Fwords.txt", "/TEST"},
       "",
       lines({
           "Parsing: WORDS.TXT",
           "Source File #1: words.txt",
           "1: (0) Daro, blab, this is simply the sample phrase for Jabberix",
           "2: (0) Jabberix is the bumbling, babbling sibling to Brisk-Blurbs",
           "3: (0) Mid-day at 5, then rest! A zebra's Q&A: [about] `quotes` {braces} @home. Zorro",
           "4: (0) and Alice met at noon; they talked of tabs\x09"
           "and hyphens - and of digits 0 to",
           "5: (0) 9.",
       })},
      {{"/R", "/Fwords.txt", "/TEST"},
       "",
       lines({
           "Parsing: WORDS.TXT",
           "Source File #1: words.txt",
           "1: (0) Daro, blab, this is simply the sample phrase for Jabberix",
           "2: (0) Jabberix is the bumbling, babbling sibling to Brisk-Blurbs",
           "3: (0) Mid day at  then rest A zebras QA about quotes braces home Zorro and Alice met",
           "4: (0) at noon they talked of tabs and hyphens   and of digits  to",
       })},
      {{"/Fwords.txt", "/R", "/TEST"},
       "",
       lines({
           "Parsing: WORDS.TXT",
           "Source File #1: words.txt",
           "1: (0) Daro, blab, this is simply the sample phrase for Jabberix",
           "2: (0) Jabberix is the bumbling, babbling sibling to Brisk-Blurbs",
           "3: (0) Mid-day at 5, then rest! A zebra's Q&A: [about] `quotes` {braces} @home. Zorro",
           "4: (0) and Alice met at noon; they talked of tabs\x09"
           "and hyphens - and of digits 0 to",
           "5: (0) 9.",
       })},
      {{"/R", "/Fwords.txt", "/MY2", "/MX50"},
       "",
       lines({
           "Parsing: WORDS.TXT",
           "Source File #1: words.txt",
           "",
           "Jabberix:    324 bytes used.",
           "Phrases:     4",
           "Lines to go: 2",
           "",
           "  Mid day at Mid day braces home Zorro and Alice ",
           "and of digits! Jabberix tabs and hyphens phrase",
           "for Jabberix! ",
       })},
      {{"/INPUT", "/TEST"},
       "One; two: three, four! Five? Six sentences here. And more",
       lines({
           "1: (0) Daro, blab, this is simply the sample phrase for Jabberix",
           "2: (0) Jabberix is the bumbling, babbling sibling to Brisk-Blurbs",
           "3: (0) One",
           "4: (0) two: three, four",
           "5: (0) Five",
           "6: (0) Six sentences here",
       })},
      {{"/INPUT", "/MY2", "/MX40"},
       "One; two: three, four! Five? Six sentences here. And more",
       lines({
           "",
           "Jabberix:    486 bytes used.",
           "Phrases:     6",
           "Lines to go: 2",
           "",
           "  Daro, blab, this Five this is simply",
           "the sample four! Jabberix is the",
           "bumbling phrase for Jabberix! ",
       })},
      {{"/SCopts.opt"},
       "",
       lines({
           "Parsing: WORDS.TXT",
           "Source File #1: words.txt",
           "",
           "Jabberix:    405 bytes used.",
           "Phrases:     5",
           "Lines to go: 3",
           "",
           "    Jabberix is the And Alice - and of",
           "  digits 0 simply the sample! 9. is the",
           "  bumbling Brisk-Blurbs! And zebra's",
           "  Q&A sibling to Brisk-Blurbs. ",
       })},
      {{"/SC", "/MY2"},
       "/MX30\x0a"
       "/P1\x0a"
       "",
       lines({
           "",
           "Jabberix:    162 bytes used.",
           "Phrases:     2",
           "Lines to go: 2",
           "",
           "  Daro, blab, this Daro,",
           "blab this is simply the",
           "sample Jabberix is the! ",
       })},
  });
}

}  // namespace
}  // namespace jabberix
