/*
 * Checks how the command line is split into long options, which set fields, and the other words,
 * which are kept in order for later. Some tests call parseCommandLine in process through one
 * helper and compare the fields or the exact error text. Others start the program itself and look
 * at its exit status, standard output and standard error, because a mistake must end the run with
 * status 2 before anything is printed. Several messages are written out whole, with their number
 * ranges, so new wording or a new range in the option table has to be matched here.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"

namespace jabberix {
namespace {

CommandLine parse(std::vector<std::string> words) {
  // The parser starts at index 1, so a program name has to fill index 0. It goes in before the
  // pointers are taken, since an insertion can move the strings they point to.
  words.insert(words.begin(), "jabberix");
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  // The pointers die with words on return, but the result stays valid: it keeps its options and
  // its error as strings of its own.
  return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, SeedIsTakenOutOfTheOptions) {
  struct Case {
    std::vector<std::string> words;
    std::uint32_t seed;
    std::vector<std::string> options;
  };
  // In the rows without a seed option the number is only a filler and is not compared.
  const Case cases[] = {
      {{"/MX20", "--seed=12", "/TEST"}, 12, {"/MX20", "/TEST"}},
      {{"--seed", "12", "/TEST"}, 12, {"/TEST"}},
      {{"--seed=0"}, 0, {}},
      {{"--seed=4294967295"}, 4294967295u, {}},
      {{"--seed=00000000000000000007"}, 7, {}},
      {{"--seed=1", "--seed", "2"}, 2, {}},          // the later one holds
      {{"-seed", "--seed=3", "-x"}, 3, {"-seed", "-x"}},  // other words stay, to be ignored
      {{"--seed=4", "--", "--seed=5", "--x"}, 4, {"--seed=5", "--x"}},  // "--" ends the long options
      {{"--", "--"}, 0, {"--"}},
      {{"/MY1", "--", "-h", "--help"}, 0, {"/MY1", "-h", "--help"}},
  };
  for (const Case& c : cases) {
    CommandLine line = parse(c.words);
    EXPECT_EQ(line.error, "") << c.words[0];
    EXPECT_FALSE(line.help) << c.words[0];
    // The first word picks out the rows that expect no seed. A new row that begins with "--" or
    // "/MY1" takes this branch too, so a seed in it would fail here.
    if (c.words[0] == "--" || c.words[0] == "/MY1") {
      EXPECT_FALSE(line.seed.has_value());
      EXPECT_EQ(line.options, c.options) << c.words[0];
      continue;
    }
    ASSERT_TRUE(line.seed.has_value()) << c.words[0];
    EXPECT_EQ(*line.seed, c.seed) << c.words[0];
    EXPECT_EQ(line.options, c.options) << c.words[0];
  }
  EXPECT_FALSE(parse({"/TEST"}).seed.has_value());
}

TEST(CommandLine, BadSeedThroughTheBinary) {
  struct Case {
    std::vector<std::string> args;
    std::string named;  // what the message must name (every one names --seed)
  };
  // 4294967296 is one more than the largest 32-bit seed. In the last row the word after --seed is
  // taken as its value even though it looks like an option, so the message quotes "/TEST".
  const Case cases[] = {
      {{"--seed=abc"}, "\"abc\""},
      {{"--seed=4294967296"}, "\"4294967296\""},
      {{"--seed=-1"}, "\"-1\""},
      {{"--seed= 5"}, "\" 5\""},
      {{"--seed=12x"}, "\"12x\""},
      {{"--seed="}, "bad --seed value \"\""},  // an empty value is a bad one
      {{"/TEST", "--seed"}, "--seed needs a value"},  // no value follows
      {{"--seed", "/TEST"}, "\"/TEST\""},
  };
  for (const Case& c : cases) {
    test_support::BinaryRun run = test_support::runBinary(c.args);
    EXPECT_EQ(run.status, 2) << c.args.back();
    EXPECT_EQ(run.out, "") << c.args.back();  // not even the banner
    // Must come before the one-line check: for an empty text find gives npos, and size() - 1 wraps
    // round to the same value, so that check would pass.
    ASSERT_FALSE(run.err.empty()) << c.args.back();
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;  // one line
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
  }
}

TEST(CommandLine, ABadSeedIsShownCutAndWithItsControlBytesEscaped) {
  // Quoted and escaped as every other message names what it is about.
  const std::string tail = "\": expected a whole number from 0 to 4294967295";
  struct Case {
    std::string value;
    std::string shown;
  };
  // The limit of 40 counts bytes before escaping. Exactly 40 bytes get no "...". The last value
  // has 41: 39 digits and one line feed are kept, and the line feed grows to four characters, so
  // 43 characters stand before the dots. A backslash and bytes above 127 pass unchanged.
  const Case cases[] = {
      {std::string(100000, '7') + "x", std::string(40, '7') + "..."},
      {std::string(40, 'y'), std::string(40, 'y')},
      {"12\n34", "12\\x0A34"},
      {"1\r\n\t2", "1\\x0D\\x0A\\x092"},
      {"\x1b[2J\x7f", "\\x1B[2J\\x7F"},
      {"9\x01" "9", "9\\x019"},
      {"a\\b", "a\\b"},
      {"\xc3\xa9", "\xc3\xa9"},
      // Cut first, then escaped: the 40 bytes are the value's own.
      {std::string(39, '1') + "\n\n", std::string(39, '1') + "\\x0A..."},
  };
  // The value is tried after '=' and as a word of its own; both ways must end in the same message.
  for (const Case& c : cases) {
    EXPECT_EQ(parse({"--seed=" + c.value}).error, "jabberix: bad --seed value \"" + c.shown + tail);
    EXPECT_EQ(parse({"--seed", c.value}).error, "jabberix: bad --seed value \"" + c.shown + tail);
  }
}

TEST(CommandLine, BudgetsAndUtf8AreLongSettings) {
  using U = BudgetUnit;
  struct Case {
    std::vector<std::string> words;
    U unit;
    std::int32_t budget;
    bool utf8;
  };
  // A line count such as /MY5 is no long option, so it leaves the unit at Lines and the budget at
  // 0 here. 2147483647 is the largest value the signed 32-bit budget can hold.
  const Case cases[] = {
      {{"/MY5"}, U::Lines, 0, false},
      {{"--words", "50"}, U::Words, 50, false},
      {{"--words=1"}, U::Words, 1, false},
      {{"--sentences=2147483647", "--utf8"}, U::Sentences, 2147483647, true},
      {{"--paragraphs", "3", "/MY9"}, U::Paragraphs, 3, false},
      // The last of the three holds.
      {{"--paragraphs=3", "--words=8"}, U::Words, 8, false},
      {{"--words=8", "--sentences", "4"}, U::Sentences, 4, false},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse(c.words);
    SCOPED_TRACE(c.words[0]);
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.settings.budgetUnit, c.unit);
    EXPECT_EQ(line.settings.budget, c.budget);
    EXPECT_EQ(line.settings.utf8, c.utf8);
  }
  // A budget does not swallow the line count beside it: the word is still handed on.
  EXPECT_EQ(parse({"--paragraphs", "3", "/MY9"}).options, std::vector<std::string>{"/MY9"});
}

TEST(CommandLine, ABadBudgetIsAMistakeOfTheCommandLine) {
  const std::string expected = ": expected a whole number from 1 to 2147483647";
  struct Case {
    std::vector<std::string> words;
    std::string error;
  };
  // A 0 parses as a number and is then refused by the lower bound of 1. An empty value after '='
  // counts as a bad value, while a missing word gives the other wording, "needs a value".
  const Case cases[] = {
      {{"--words=0"}, "jabberix: bad --words value \"0\"" + expected},
      {{"--sentences", "2147483648"}, "jabberix: bad --sentences value \"2147483648\"" + expected},
      {{"--paragraphs=-1"}, "jabberix: bad --paragraphs value \"-1\"" + expected},
      {{"--words", "ten"}, "jabberix: bad --words value \"ten\"" + expected},
      {{"--words="}, "jabberix: bad --words value \"\"" + expected},
      {{"--paragraphs"}, "jabberix: --paragraphs needs a value: a whole number from 1 to 2147483647"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.words).error, c.error);
  // Through the program: status 2, one line on standard error, nothing else.
  test_support::BinaryRun run = test_support::runBinary({"--sentences=0"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "jabberix: bad --sentences value \"0\"" + expected + "\n");
}

TEST(CommandLine, AnUnknownLongOptionIsAMistakeOfTheCommandLine) {
  // A misspelt name, a name in another case, a value the option does not
  // take: one line on standard error, nothing on standard output, status 2,
  // whatever comes around it (--help included).
  struct Case {
    std::vector<std::string> args;
    std::string word;  // the word the message names
  };
  // Only an option that takes a number may be followed by '=', so --plain=1 and --help= match no
  // row of the table. "---" is not the "--" that ends the long options. The last row has two
  // unknown words, and the message names the first because a later mistake does not replace an
  // error already set.
  const Case cases[] = {
      {{"--hlep"}, "--hlep"},
      {{"--vers"}, "--vers"},
      {{"--PLAIN", "/MY2"}, "--PLAIN"},
      {{"--plain=1"}, "--plain=1"},
      {{"--utf8=1"}, "--utf8=1"},
      {{"--help=", "--help"}, "--help="},
      {{"--seedx=4"}, "--seedx=4"},
      {{"---"}, "---"},
      {{"/TEST", "--x\x1b", "--y"}, "--x\\x1B"},
  };
  for (const Case& c : cases) {
    test_support::BinaryRun run = test_support::runBinary(c.args);
    EXPECT_EQ(run.status, 2) << c.word;
    EXPECT_EQ(run.out, "") << c.word;
    EXPECT_EQ(run.err, "jabberix: unknown option \"" + c.word + "\"; see jabberix --help\n");
  }
}

TEST(CommandLine, DashHIsHelpAndAfterTwoDashesEveryWordIsAnOption) {
  const test_support::BinaryRun help = test_support::runBinary({"/MY3", "-h"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, usageText());
  EXPECT_EQ(help.err, "");

  // After "--", a word of two dashes is an ordinary word: ignored, and told.
  const test_support::BinaryRun after = test_support::runBinary({"--seed=5", "--", "--help", "-h", "/MY2"});
  EXPECT_EQ(after.status, 0);
  // The same seed makes the two outputs comparable: the ignored words may add messages on standard
  // error but must not change the babble.
  EXPECT_EQ(after.out, test_support::runBinary({"--seed=5", "/MY2"}).out);
  EXPECT_EQ(after.err,
            "jabberix: \"--help\": ignored; see jabberix --help\n"
            "jabberix: \"-h\": ignored; see jabberix --help\n");
}

TEST(CommandLine, BothSeedFormsGiveTheSameRun) {
  test_support::BinaryRun joined = test_support::runBinary({"--seed=987654", "/MY7"});
  test_support::BinaryRun apart = test_support::runBinary({"/MY7", "--seed", "987654"});
  EXPECT_EQ(joined.status, 0);
  EXPECT_EQ(apart.status, 0);
  EXPECT_EQ(joined.out, apart.out);
  // Two runs that printed nothing would also be equal, so this shows that a run took place and
  // that /MY7 was still read as the line count beside the seed.
  EXPECT_NE(joined.out.find("Lines to go: 7\r\n"), std::string::npos);
  EXPECT_EQ(joined.err, "");
}

}  // namespace
}  // namespace jabberix
