#include "util/unicode_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/utf8proc_answers.h"

namespace jabberix {
namespace {

std::string hex(char32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return text;
}

// The ranges are utf8proc's answers: they must give them for every code
// point.
TEST(UnicodeTable, AnswersAsTheLibraryForEveryCodePoint) {
  using namespace utf8proc_answers;
  unsigned wrong = 0;
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    const bool same = tableColumns(code) == columns(code) && tableUpper(code) == upper(code) &&
                      tableIsLetterOrMark(code) == isLetterOrMark(code) &&
                      tableIsSpace(code) == isSpace(code);
    if (same) continue;
    if (++wrong <= 5) {
      ADD_FAILURE() << hex(code) << ": columns " << tableColumns(code) << " against " << columns(code)
                    << ", upper " << hex(tableUpper(code)) << " against " << hex(upper(code))
                    << ", letter or mark " << tableIsLetterOrMark(code) << " against "
                    << isLetterOrMark(code) << ", space " << tableIsSpace(code) << " against "
                    << isSpace(code);
    }
  }
  EXPECT_EQ(wrong, 0U) << "code points where src/util/unicode_ranges.inc differs from the utf8proc installed: "
                          "make it again with `cmake --build --preset default --target unicode-ranges`";
}

// A few answers that the wrap and the loader lean on, so that ranges and
// library cannot agree on something wrong.
TEST(UnicodeTable, KnownCharacters) {
  EXPECT_EQ(tableColumns('a'), 1U);
  EXPECT_EQ(tableColumns(0x4E2D), 2U);   // 中
  EXPECT_EQ(tableColumns(0x1F600), 2U);  // 😀
  EXPECT_EQ(tableColumns(0x0301), 0U);   // combining acute accent
  EXPECT_EQ(tableColumns(0x200B), 0U);   // zero width space, a format character
  EXPECT_EQ(tableColumns(0x10FFFF), 1U);
  EXPECT_EQ(tableUpper(0xE9), 0xC9U);    // é
  EXPECT_EQ(tableUpper(0x3B1), 0x391U);  // α
  EXPECT_EQ(tableUpper(0xDF), 0x1E9EU);  // ß to ẞ, as the library has it
  EXPECT_EQ(tableUpper(0x149), 0x149U);  // ŉ, whose upper case is two characters
  EXPECT_EQ(tableUpper(0x1C6), 0x1C4U);  // ǆ to Ǆ, not to the title case ǅ
  EXPECT_EQ(tableUpper('A'), U'A');
  EXPECT_TRUE(tableIsLetterOrMark(0x0301));
  EXPECT_TRUE(tableIsLetterOrMark(0x4E2D));
  EXPECT_FALSE(tableIsLetterOrMark('1'));
  EXPECT_TRUE(tableIsSpace(0x3000));
  EXPECT_FALSE(tableIsSpace('\t'));
}

}  // namespace
}  // namespace jabberix
