#include "util/strings.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace jabberix {
namespace {

TEST(NumberFromText, Table) {
  struct Case {
    std::string text;
    std::int16_t expected;
  };
  const Case cases[] = {
      {"", 0},          {"X", 0},         {"12", 12},          {" 12", 12},      {"12abc", 12},
      {"-5", -5},       {"+7", 7},        {"-", 0},            {"$ff", 255},     {"$FFFF", -1},
      {"65535", -1},    {"32768", -32768}, {"70000", 4464},    {"2147483648", -13108},
      {"0x10", 0},      {"1e3", 1},       {"\t5", 0},          {"1-2", 1},       {"12 ", 12},
      // A failure on the retry leaves 0, whatever the first value was.
      {"$", 0},         {"   ", 0},       {"+x", 0},           {"$G1", 0},
      // Nine hex digits: the first eight are kept.
      {"$123456789", 0x5678},
  };
  for (const Case& c : cases) EXPECT_EQ(numberFromText(c.text), c.expected) << "'" << c.text << "'";
}

TEST(NumberFromText, LooksAtTheFirstEightyCharactersOnly) {
  // 78 spaces and "123": the working text ends after "12".
  EXPECT_EQ(numberFromText(std::string(78, ' ') + "123"), 12);
  // 80 spaces and a number: the working text is spaces only.
  EXPECT_EQ(numberFromText(std::string(80, ' ') + "5"), 0);
  EXPECT_EQ(numberFromText(std::string(79, ' ') + "5"), 5);
}

TEST(ParseInteger, ValuesAndFailurePositions) {
  struct Case {
    std::string text;
    std::int32_t value;
    std::uint16_t failedAt;
    bool outOfRange = false;
  };
  const Case cases[] = {
      {"2147483647", 2147483647, 0},
      {"2147483648", 0, 10, true},
      {"99999999999", 0, 10, true},
      {"99999999999x", 0, 10},  // too large, but no number either
      {"  +" + std::string(300, '9'), 0, 13, true},
      {"-2147483647", -2147483647, 0},
      {"-2147483648", 0, 11, true},  // the magnitude is over the limit before the sign is applied
      {"$FFFFFFFF", -1, 0},
      {"$80000000", INT32_MIN, 0},
      {"$7fffffff", 2147483647, 0},
      {"$123456789", 0, 10, true},   // the ninth significant digit would push bits out
      {"$123456789G", 0, 10},
      {"$000000001", 1, 0},    // leading zeros cost nothing
      {"-$10", -16, 0},
      {"  +42", 42, 0},
      {"", 0, 1},
      {"   ", 0, 4},           // spaces only: just after the last one
      {"+", 0, 2},
      {"  -", 0, 4},
      {"$", 0, 2},
      {"-$", 0, 3},
      {"x", 0, 1},
      {"-x", 0, 2},
      {"$G", 0, 2},
      {"- 5", 0, 2},
      {"12 ", 0, 3},
      {"\t5", 0, 1},           // a tab is not a leading space
      {"1e3", 0, 2},
      {"$fF", 255, 0},
  };
  for (const Case& c : cases) {
    ParsedInteger got = parseInteger(c.text);
    EXPECT_EQ(got.value, c.value) << "'" << c.text << "'";
    EXPECT_EQ(got.failedAt, c.failedAt) << "'" << c.text << "'";
    EXPECT_EQ(got.outOfRange, c.outOfRange) << "'" << c.text << "'";
  }
}

TEST(ParseDecimal, DigitsAloneUpToTheLimit) {
  struct Case {
    std::string text;
    std::uint32_t limit;
    std::optional<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"0", 4294967295u, 0u},
      {"4294967295", 4294967295u, 4294967295u},
      {"00000000000000000007", 4294967295u, 7u},  // leading zeros cost nothing
      {"4294967296", 4294967295u, std::nullopt},
      {"2147483648", 2147483647u, std::nullopt},
      {"", 4294967295u, std::nullopt},
      {"-1", 4294967295u, std::nullopt},
      {"+1", 4294967295u, std::nullopt},
      {" 5", 4294967295u, std::nullopt},
      {"5 ", 4294967295u, std::nullopt},
      {"$10", 4294967295u, std::nullopt},
      {"12x", 4294967295u, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseDecimal(c.text, c.limit), c.expected) << "'" << c.text << "'";
}

TEST(LeftRightPart, CountsOutsideTheText) {
  EXPECT_EQ(leftPart("abc", 5), "abc");
  EXPECT_EQ(leftPart("abc", 3), "abc");
  EXPECT_EQ(leftPart("abc", 2), "ab");
  EXPECT_EQ(leftPart("abc", 0), "");
  EXPECT_EQ(leftPart("abc", -2), "");
  EXPECT_EQ(leftPart("abc", INT16_MIN), "");
  EXPECT_EQ(leftPart("", 1), "");
}

TEST(Trim, SpacesAndBackspacesOnly) {
  EXPECT_EQ(trim(" \b \b\b "), "");
  EXPECT_EQ(trim("\tx\t"), "\tx\t");
  EXPECT_EQ(trim("\b a\bb \b"), "a\bb");
  EXPECT_EQ(trim(" \t x \r"), "\t x \r");  // other control characters stop it
  EXPECT_EQ(trimLeft(" \bx \b"), "x \b");
  EXPECT_EQ(trimRight(" \bx \b"), " \bx");
  EXPECT_EQ(trim(""), "");
}

TEST(UpperCase, LettersOnly) {
  EXPECT_EQ(upperCase("abc XYZ 9"), "ABC XYZ 9");
  // The neighbours of the letter ranges and bytes above 127 pass unchanged.
  EXPECT_EQ(upperCase("`az{@AZ[\xe9\xff\x80"), "`AZ{@AZ[\xe9\xff\x80");
  EXPECT_EQ(upperCase(std::string("a\0b", 3)), std::string("A\0B", 3));
}

}  // namespace
}  // namespace jabberix
