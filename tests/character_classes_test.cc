// Every class of bytes the program tells apart, one table each, walking the
// bytes on both sides of every range it uses: the letters, the word
// separators, the trimmed bytes, upper-casing, the sentence marks of
// standard input, the bytes that end a line, the space that ends a word
// piece of a source line, the quit keys of a pause, the digits of numbers
// and seeds, and the letters of file names. A range moved by one byte, or a
// byte left out of a class or let into it, fails the row of that byte.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "babble/fragments.h"
#include "babble/word_ends.h"
#include "driver/command_line.h"
#include "driver/program.h"
#include "platform/file_names.h"
#include "support/scripted_platform.h"
#include "store/source_files.h"
#include "store/standard_input.h"
#include "support/loader_fixture.h"
#include "support/temp_dir.h"
#include "util/strings.h"

namespace jabberix {
namespace {

/// The bytes on both sides of the letter ranges, and the bytes that are
/// special somewhere or sit at the edges of a byte: every table holds them.
constexpr int kBoundaries[] = {'@', 'A', 'Z', '[', '`', 'a', 'z', '{', 0, 8, 9, 10, 13, 26, 32, 127, 128, 255};

std::string byteText(int b) { return std::string(1, static_cast<char>(b)); }

std::string shown(int b) {
  std::string s = "byte " + std::to_string(b);
  if (b > 32 && b < 127) s += std::string(" '") + static_cast<char>(b) + "'";
  return s;
}

/// Fails when a table leaves out one of the boundary bytes.
template <typename Row>
void expectEveryBoundary(const std::vector<Row>& rows) {
  for (int b : kBoundaries) {
    bool found = false;
    for (const Row& row : rows) found = found || row.byte == b;
    EXPECT_TRUE(found) << "the table has no row for " << shown(b);
  }
}

TEST(CharacterClasses, LettersAndSpacesAreWhatStrippingKeeps) {
  enum Strip { kKept, kDropped, kSpace };  // kSpace: becomes a space
  struct Row {
    int byte;
    Strip strip;
  };
  const std::vector<Row> rows = {
      {'@', kDropped},
      {'A', kKept},
      {'Z', kKept},
      {'[', kDropped},
      {'`', kDropped},
      {'a', kKept},
      {'z', kKept},
      {'{', kDropped},
      {0, kDropped},
      {8, kDropped},
      {9, kSpace},
      {10, kDropped},
      {13, kDropped},
      {26, kDropped},
      {32, kSpace},
      {127, kDropped},
      {128, kDropped},
      {255, kDropped},
      // The hyphen and its neighbours, the digits, and letters above 127.
      {',', kDropped},
      {'-', kSpace},
      {'.', kDropped},
      {'0', kDropped},
      {'9', kDropped},
      {'\'', kDropped},
      {31, kDropped},
      {33, kDropped},
      {0xC1, kDropped},
      {0xE1, kDropped},
      {0xAD, kDropped},
  };
  expectEveryBoundary(rows);
  for (const Row& row : rows) {
    const std::string expected = row.strip == kKept    ? "x" + byteText(row.byte) + "y"
                                 : row.strip == kSpace ? "x y"
                                                       : "xy";
    EXPECT_EQ(stripToWords("x" + byteText(row.byte) + "y"), expected) << shown(row.byte);
    // Tabs and hyphens are strip characters too, but become spaces first.
    EXPECT_EQ(isStripCharacter(static_cast<char>(row.byte)), row.strip != kKept && row.byte != ' ') << shown(row.byte);
  }
}

TEST(CharacterClasses, WordSeparatorsEndWords) {
  struct Row {
    int byte;
    bool separates;
  };
  const std::vector<Row> rows = {
      {'@', false},
      {'A', false},
      {'Z', false},
      {'[', false},
      {'`', false},
      {'a', false},
      {'z', false},
      {'{', false},
      {0, false},
      {8, true},
      {9, false},
      {10, false},
      {13, false},
      {26, false},
      {32, true},
      {127, false},
      {128, false},
      {255, false},
      // Around the comma, the colon and the semicolon, the backspace and
      // the space, and the same bytes with the top bit set.
      {'+', false},
      {',', true},
      {'-', false},
      {'.', false},
      {'9', false},
      {':', true},
      {';', true},
      {'<', false},
      {7, false},
      {31, false},
      {33, false},
      {0x88, false},
      {0xA0, false},
      {0xAC, false},
      {0xBA, false},
      {0xBB, false},
  };
  expectEveryBoundary(rows);
  for (const Row& row : rows) {
    // The word ends the fragment pickers find, read from a whole phrase
    // block several bytes at a time: the byte in each stretch of 16, and
    // the count a phrase gets.
    std::uint8_t ends[kWordEndRowSize];
    std::array<char, kPhraseLength> xy;
    xy.fill('y');
    xy[0] = 'x';
    xy[1] = static_cast<char>(row.byte);
    EXPECT_EQ(fillWordEnds(xy.data(), 3, ends), row.separates ? 2 : 1) << shown(row.byte);
    for (std::size_t at : {1u, 17u, 38u, 50u, 70u, 78u}) {
      std::array<char, kPhraseLength> block;
      block.fill('x');
      block[at] = static_cast<char>(row.byte);
      fillWordEnds(block.data(), block.size(), ends);
      EXPECT_EQ(nthWordEnd(ends, 1), row.separates ? at : block.size()) << shown(row.byte) << " at index " << at;
    }
  }
}

TEST(CharacterClasses, SpacesAndBackspacesAreTrimmed) {
  struct Row {
    int byte;
    bool trimmed;
  };
  const std::vector<Row> rows = {
      {'@', false}, {'A', false}, {'Z', false}, {'[', false}, {'`', false}, {'a', false},  {'z', false},  {'{', false},
      {0, false},   {8, true},    {9, false},   {10, false},  {13, false},  {26, false},   {32, true},    {127, false},
      {128, false}, {255, false}, {7, false},   {31, false},  {33, false},  {0x88, false}, {0xA0, false},
  };
  expectEveryBoundary(rows);
  for (const Row& row : rows) {
    const std::string b = byteText(row.byte);
    EXPECT_EQ(trim(b + b + "x" + b + "x" + b), row.trimmed ? "x" + b + "x" : b + b + "x" + b + "x" + b)
        << shown(row.byte);
    EXPECT_EQ(trimLeft(b + "x" + b), row.trimmed ? "x" + b : b + "x" + b) << shown(row.byte);
    EXPECT_EQ(trimRight(b + "x" + b), row.trimmed ? b + "x" : b + "x" + b) << shown(row.byte);
  }
}

TEST(CharacterClasses, OnlyTheSmallLettersAreUpperCased) {
  struct Row {
    int byte;
    int upper;
  };
  const std::vector<Row> rows = {
      {'@', '@'},
      {'A', 'A'},
      {'Z', 'Z'},
      {'[', '['},
      {'`', '`'},
      {'a', 'A'},
      {'z', 'Z'},
      {'{', '{'},
      {0, 0},
      {8, 8},
      {9, 9},
      {10, 10},
      {13, 13},
      {26, 26},
      {32, 32},
      {127, 127},
      {128, 128},
      {255, 255},
      // The small letters with the top bit set stay as they are.
      {'m', 'M'},
      {0xE1, 0xE1},
      {0xFA, 0xFA},
      {0xC1, 0xC1},
  };
  expectEveryBoundary(rows);
  for (const Row& row : rows) {
    EXPECT_EQ(upperCase("x" + byteText(row.byte) + "y"), "X" + byteText(row.upper) + "Y") << shown(row.byte);
    EXPECT_EQ(upperCaseChar(static_cast<char>(row.byte)), static_cast<char>(row.upper)) << shown(row.byte);
  }
}

TEST(CharacterClasses, SentenceMarksOfStandardInput) {
  // kLineEnd: the byte ends the line, and lines are joined by a space.
  enum Kind { kMark, kOrdinary, kSpace, kLineEnd, kInputEnd };
  struct Row {
    int byte;
    Kind kind;
  };
  const std::vector<Row> rows = {
      {'@', kOrdinary},
      {'A', kOrdinary},
      {'Z', kOrdinary},
      {'[', kOrdinary},
      {'`', kOrdinary},
      {'a', kOrdinary},
      {'z', kOrdinary},
      {'{', kOrdinary},
      {0, kOrdinary},
      {8, kOrdinary},
      {9, kOrdinary},
      {10, kLineEnd},
      {13, kLineEnd},
      {26, kInputEnd},
      {32, kSpace},
      {127, kOrdinary},
      {128, kOrdinary},
      {255, kOrdinary},
      // The marks and both of their neighbours; the comma and the colon are
      // no marks; and the marks with the top bit set.
      {'!', kMark},
      {'"', kOrdinary},
      {',', kOrdinary},
      {'-', kOrdinary},
      {'.', kMark},
      {'/', kOrdinary},
      {':', kOrdinary},
      {';', kMark},
      {'<', kOrdinary},
      {'>', kOrdinary},
      {'?', kMark},
      {0xA1, kOrdinary},
      {0xAE, kOrdinary},
      {0xBB, kOrdinary},
      {0xBF, kOrdinary},
  };
  expectEveryBoundary(rows);
  for (const Row& row : rows) {
    const std::string b = byteText(row.byte);
    std::vector<std::string> expected;
    switch (row.kind) {
      case kMark:
        expected = {"abc", "def"};
        break;
      case kOrdinary:
        expected = {"abc" + b + "def"};
        break;
      case kSpace:
      case kLineEnd:
        expected = {"abc def"};
        break;
      case kInputEnd:
        break;  // "abc" has no mark before the end
    }
    test_support::LoaderFixture f("abc" + b + "def.");
    f.putBuiltIns();
    loadStandardInput(f.load);
    EXPECT_EQ(f.phrasesAfter(2), expected) << shown(row.byte);
  }
}

TEST(CharacterClasses, CarriageReturnLineFeedAndCtrlZEndLines) {
  enum Kind { kOrdinary, kCarriageReturn, kLineFeed, kInputEnd };
  struct Row {
    int byte;
    Kind kind;
  };
  const std::vector<Row> rows = {
      {'@', kOrdinary},      {'A', kOrdinary},  {'Z', kOrdinary}, {'[', kOrdinary}, {'`', kOrdinary}, {'a', kOrdinary},
      {'z', kOrdinary},      {'{', kOrdinary},  {0, kOrdinary},   {8, kOrdinary},   {9, kOrdinary},   {10, kLineFeed},
      {13, kCarriageReturn}, {26, kInputEnd},   {32, kOrdinary},  {127, kOrdinary}, {128, kOrdinary}, {255, kOrdinary},
      {11, kOrdinary},       {12, kOrdinary},   {14, kOrdinary},  {25, kOrdinary},  {27, kOrdinary},  {0x8A, kOrdinary},
      {0x8D, kOrdinary},     {0x9A, kOrdinary},
  };
  expectEveryBoundary(rows);
  auto linesOf = [](const std::string& input) {
    ScriptedPlatform p(0, input);
    std::vector<std::string> lines;
    while (!p.standardInput().atEnd()) lines.push_back(p.standardInput().readLine(kTextBound));
    return lines;
  };
  using Lines = std::vector<std::string>;
  for (const Row& row : rows) {
    const std::string b = byteText(row.byte);
    // The byte alone, and the byte followed by a line feed: only a carriage
    // return takes the line feed after it into its own line end.
    Lines alone, beforeLineFeed;
    switch (row.kind) {
      case kOrdinary:
        alone = {"ab" + b + "cd"};
        beforeLineFeed = {"ab" + b, "cd"};
        break;
      case kCarriageReturn:
        alone = beforeLineFeed = {"ab", "cd"};
        break;
      case kLineFeed:
        alone = {"ab", "cd"};
        beforeLineFeed = {"ab", "", "cd"};
        break;
      case kInputEnd:
        alone = beforeLineFeed = {"ab"};
        break;
    }
    EXPECT_EQ(linesOf("ab" + b + "cd"), alone) << shown(row.byte);
    EXPECT_EQ(linesOf("ab" + b + "\ncd"), beforeLineFeed) << shown(row.byte);
  }
}

TEST(CharacterClasses, OnlyTheSpaceEndsAWordPieceOfASourceLine) {
  // A line of 40 'a', the byte and 40 'b'. Split at the byte, the two words
  // do not fit one phrase; unsplit, the 81 bytes are one long word, stored
  // as its first 80 bytes.
  enum Kind { kOrdinary, kSpace, kLineEnd, kInputEnd };
  struct Row {
    int byte;
    Kind kind;
  };
  const std::vector<Row> rows = {
      {'@', kOrdinary}, {'A', kOrdinary}, {'Z', kOrdinary}, {'[', kOrdinary},  {'`', kOrdinary}, {'a', kOrdinary},
      {'z', kOrdinary}, {'{', kOrdinary}, {0, kOrdinary},   {8, kOrdinary},    {9, kOrdinary},   {10, kLineEnd},
      {13, kLineEnd},   {26, kInputEnd},  {32, kSpace},     {127, kOrdinary},  {128, kOrdinary}, {255, kOrdinary},
      {31, kOrdinary},  {33, kOrdinary},  {',', kOrdinary}, {0xA0, kOrdinary},
  };
  expectEveryBoundary(rows);
  test_support::TempDir dir;
  const std::string a(40, 'a'), b(40, 'b');
  for (const Row& row : rows) {
    const std::string name = dir.file("line.txt", a + byteText(row.byte) + b);
    std::vector<std::string> expected;
    switch (row.kind) {
      case kOrdinary:
        expected = {(a + byteText(row.byte) + b).substr(0, 80)};
        break;
      case kSpace:
      case kLineEnd:
        expected = {a, b};
        break;
      case kInputEnd:
        expected = {a};
        break;
    }
    test_support::LoaderFixture f;
    loadFileSet(f.load, name);
    EXPECT_EQ(f.phrases(), expected) << shown(row.byte);
  }
}

TEST(CharacterClasses, EscAndQuitLettersEndTheBabbleAtAPause) {
  struct Row {
    int byte;
    bool quits;
  };
  const std::vector<Row> rows = {
      {'@', false},
      {'A', false},
      {'Z', false},
      {'[', false},
      {'`', false},
      {'a', false},
      {'z', false},
      {'{', false},
      {0, false},
      {8, false},
      {9, false},
      {10, false},
      {13, false},
      {26, false},
      {32, false},
      {127, false},
      {128, false},
      {255, false},
      // Esc and Q in both cases, their neighbours, and both with the top bit set.
      {27, true},
      {'Q', true},
      {'q', true},
      {25, false},
      {28, false},
      {'P', false},
      {'R', false},
      {'p', false},
      {'r', false},
      {0x9B, false},
      {0xD1, false},
      {0xF1, false},
  };
  expectEveryBoundary(rows);
  // A pause after every line; every key the run asks for is the row's byte.
  auto runWithKey = [](int key) {
    ScriptedPlatform p(2718);
    p.keys.assign(64, static_cast<std::uint8_t>(key));
    EXPECT_EQ(runProgram(p, {"/PR1", "/MY8"}), 0);
    return p.written();
  };
  const std::string goesOn = runWithKey(' ');
  const std::string quit = runWithKey(27);
  ASSERT_NE(goesOn, quit);
  ASSERT_EQ(goesOn, runWithKey('x'));
  for (const Row& row : rows) EXPECT_EQ(runWithKey(row.byte), row.quits ? quit : goesOn) << shown(row.byte);
}

TEST(CharacterClasses, DigitsOfNumbers) {
  // What parseInteger makes of "1" and the byte, of "$1" and the byte, and
  // of the byte and "7"; nullopt where it fails.
  using Value = std::optional<std::int32_t>;
  const Value no = std::nullopt;
  struct Row {
    int byte;
    Value decimal, hex, leading;
  };
  const std::vector<Row> rows = {
      {'@', no, no, no},
      {'A', no, 0x1A, no},
      {'Z', no, no, no},
      {'[', no, no, no},
      {'`', no, no, no},
      {'a', no, 0x1A, no},
      {'z', no, no, no},
      {'{', no, no, no},
      {0, no, no, no},
      {8, no, no, no},
      {9, no, no, no},
      {10, no, no, no},
      {13, no, no, no},
      {26, no, no, no},
      {32, no, no, 7},
      {127, no, no, no},
      {128, no, no, no},
      {255, no, no, no},
      // Both ends of the digits and of the hexadecimal letters, and the
      // bytes that may come before a number.
      {'/', no, no, no},
      {'0', 10, 0x10, 7},
      {'9', 19, 0x19, 97},
      {':', no, no, no},
      {'F', no, 0x1F, no},
      {'G', no, no, no},
      {'f', no, 0x1F, no},
      {'g', no, no, no},
      {'+', no, no, 7},
      {'-', no, no, -7},
      {'$', no, no, 7},
      {31, no, no, no},
      {33, no, no, no},
      {0xA0, no, no, no},
      {0xB0, no, no, no},
      {0xC1, no, no, no},
  };
  expectEveryBoundary(rows);
  auto parsed = [](const std::string& text) -> Value {
    ParsedInteger p = parseInteger(text);
    if (p.failedAt != 0) {
      EXPECT_EQ(p.value, 0) << "a failure leaves 0";
      return std::nullopt;
    }
    return p.value;
  };
  for (const Row& row : rows) {
    const std::string b = byteText(row.byte);
    EXPECT_EQ(parsed("1" + b), row.decimal) << shown(row.byte);
    EXPECT_EQ(parsed("$1" + b), row.hex) << shown(row.byte);
    EXPECT_EQ(parsed(b + "7"), row.leading) << shown(row.byte);
    // The failure is at the byte itself.
    if (!row.decimal) {
      EXPECT_EQ(parseInteger("1" + b).failedAt, 2) << shown(row.byte);
    }
    if (!row.hex) {
      EXPECT_EQ(parseInteger("$1" + b).failedAt, 3) << shown(row.byte);
    }
    // A seed is decimal digits only. (No argument can hold a NUL byte.)
    if (row.byte == 0) continue;
    const std::string word = "--seed=1" + b;
    const char* argv[] = {"jabberix", word.c_str()};
    const CommandLine line = parseCommandLine(2, argv);
    const bool digit = row.byte >= '0' && row.byte <= '9';
    EXPECT_EQ(line.seed.has_value(), digit) << shown(row.byte);
    EXPECT_EQ(line.error.empty(), digit) << shown(row.byte);
    if (digit) {
      EXPECT_EQ(*line.seed, static_cast<std::uint32_t>(10 + row.byte - '0')) << shown(row.byte);
    }
  }
}

TEST(CharacterClasses, FileNamesMatchLettersWithoutCase) {
  // The pattern byte that differs from the name's byte in the case bit
  // alone: a match for the letters only. Bytes whose partner would be a
  // wildcard ('\n' and '*', 31 and '?') are paired with the byte itself.
  struct Row {
    int byte;
    int partner;
    bool matches;
  };
  const std::vector<Row> rows = {
      {'@', '`', false}, {'A', 'a', true},  {'Z', 'z', true},  {'[', '{', false},   {'`', '@', false},
      {'a', 'A', true},  {'z', 'Z', true},  {'{', '[', false}, {0, 32, false},      {8, 40, false},
      {9, 41, false},    {10, 10, true},    {13, 45, false},   {26, 58, false},     {32, 0, false},
      {127, 95, false},  {128, 160, false}, {255, 223, false}, {0xC1, 0xE1, false}, {0xE1, 0xC1, false},
      {'m', 'M', true},  {31, 31, true},
  };
  expectEveryBoundary(rows);
  for (const Row& row : rows) {
    const std::string name = "x" + byteText(row.byte);
    EXPECT_EQ(matchesWildcard("X" + byteText(row.partner), name), row.matches) << shown(row.byte);
    EXPECT_EQ(matchesWildcard("?" + byteText(row.partner), name), row.matches) << shown(row.byte);
    EXPECT_EQ(matchesWildcard("*" + byteText(row.partner), name), row.matches) << shown(row.byte);
    EXPECT_TRUE(matchesWildcard("X" + byteText(row.byte), name)) << shown(row.byte);
  }
}

TEST(CharacterClasses, SlashAndBackslashSeparateDirectories) {
  struct Row {
    int byte;
    bool separates;
  };
  const std::vector<Row> rows = {
      {'@', false}, {'A', false}, {'Z', false}, {'[', false},  {'`', false},  {'a', false}, {'z', false},
      {'{', false}, {0, false},   {8, false},   {9, false},    {10, false},   {13, false},  {26, false},
      {32, false},  {127, false}, {128, false}, {255, false},  {'.', false},  {'/', true},  {'0', false},
      {':', false}, {'\\', true}, {']', false}, {0xAF, false}, {0xDC, false},
  };
  expectEveryBoundary(rows);
  for (const Row& row : rows) {
    const std::string b = byteText(row.byte);
    EXPECT_EQ(directoryPart("ab" + b + "cd"), row.separates ? "ab" + b : "") << shown(row.byte);
  }
}

}  // namespace
}  // namespace jabberix
