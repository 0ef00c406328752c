#include "util/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace jabberix {
namespace {

TEST(Utf8, CharactersAndTheBytesThatStartNone) {
  struct Case {
    std::string text;
    char32_t code;
    unsigned size;
    bool wellFormed;
  };
  const Case cases[] = {
      {"a", 'a', 1, true},
      {"\xc3\xa9", 0xE9, 2, true},                 // é
      {"\xe2\x82\xac", 0x20AC, 3, true},           // €
      {"\xf0\x9f\x91\x8d", 0x1F44D, 4, true},      // 👍
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4, true},     // the last code point
      {"\xc3", 0xC3, 1, false},                    // cut short
      {"\xe2\x82", 0xE2, 1, false},
      {"\xc3(", 0xC3, 1, false},                   // no continuation
      {"\x80", 0x80, 1, false},                    // a continuation alone
      {"\xc0\xaf", 0xC0, 1, false},                // overlong
      {"\xe0\x80\xaf", 0xE0, 1, false},
      {"\xf0\x80\x80\xaf", 0xF0, 1, false},
      {"\xed\xa0\x80", 0xED, 1, false},            // a surrogate
      {"\xf4\x90\x80\x80", 0xF4, 1, false},        // past U+10FFFF
      {"\xff", 0xFF, 1, false},
  };
  for (const Case& c : cases) {
    const Utf8Char got = utf8CharAt(c.text, 0);
    EXPECT_EQ(got.code, c.code) << c.text;
    EXPECT_EQ(got.size, c.size) << c.text;
    EXPECT_EQ(got.wellFormed, c.wellFormed) << c.text;
  }
}

TEST(Utf8, ACutNeverFallsInsideACharacter) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::size_t kept;
  };
  const std::string euro = "\xe2\x82\xac";
  const Case cases[] = {
      {"abc", 5, 3},
      {"abcdef", 4, 4},
      {"ab" + euro, 3, 2},          // the euro sign would cross: it goes
      {"ab" + euro, 4, 2},
      {"ab" + euro, 5, 5},          // it fits exactly
      {"ab" + euro + "c", 5, 5},
      {"a\xc3\xa9", 2, 1},
      {"\xf0\x9f\x91\x8dz", 3, 0},  // nothing before the first character
      // A byte that starts no sequence is a character of its own.
      {"ab\xc3" "c", 3, 3},
      {"ab\x80\x80", 3, 3},
      {"ab\xe2\x82" "c", 4, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8CutLength(c.text, c.limit), c.kept) << c.text << " " << c.limit;
}

TEST(Utf8, EncodingIsTheInverseOfDecoding) {
  for (char32_t code : {U'a', U'\x7f', U'\x80', U'é', U'\x7ff', U'\x800', U'€', U'\xffff', U'\x10000', U'\x10ffff'}) {
    std::string bytes;
    appendUtf8(bytes, code);
    const Utf8Char back = utf8CharAt(bytes, 0);
    EXPECT_TRUE(back.wellFormed);
    EXPECT_EQ(back.code, code);
    EXPECT_EQ(back.size, bytes.size());
  }
}

TEST(Utf8, DisplayColumnsAndProperties) {
  struct Case {
    const char* text;
    std::uint32_t columns;
  };
  const Case cases[] = {
      {"hello, world", 12},
      {"\t\b", 2},                    // ASCII is one a byte, controls too
      {"caf\xc3\xa9", 4},             // café
      {"e\xcc\x81", 1},               // e and a combining acute accent
      {"\xce\xb1\xce\xb2", 2},        // αβ
      {"\xd0\x96", 1},                // Ж
      {"\xe6\x97\xa5\xe6\x9c\xac", 4},  // 日本: wide
      {"\xef\xbc\xa1", 2},            // a full-width A
      {"\xf0\x9f\x91\x8d", 2},        // 👍
      {"\xe2\x80\x8d", 0},            // zero width joiner: a format character
      {"\xe2\x83\x9d", 0},            // an enclosing circle
      {"\xff\x80", 2},                // bytes that start no sequence
  };
  for (const Case& c : cases) EXPECT_EQ(displayColumns(c.text), c.columns) << c.text;

  EXPECT_EQ(unicodeUpper(U'a'), U'A');
  EXPECT_EQ(unicodeUpper(U'é'), U'É');
  EXPECT_EQ(unicodeUpper(U'ç'), U'Ç');
  EXPECT_EQ(unicodeUpper(U'σ'), U'Σ');
  EXPECT_EQ(unicodeUpper(U'ж'), U'Ж');
  EXPECT_EQ(unicodeUpper(U'\x1c6'), U'\x1c4');  // dž, DŽ
  EXPECT_EQ(unicodeUpper(U'\x149'), U'\x149');  // ŉ: no one-for-one upper case
  EXPECT_EQ(unicodeUpper(U'日'), U'日');
  EXPECT_EQ(unicodeUpper(U'1'), U'1');

  for (char32_t letter : {U'a', U'Z', U'é', U'λ', U'Ж', U'日', U'\x301', U'ก', U'\x5d0'})
    EXPECT_TRUE(isUnicodeLetterOrMark(letter)) << static_cast<unsigned>(letter);
  for (char32_t other : {U' ', U'1', U'.', U'\x3002', U'\x1f44d', U'\x200d', U'\xa0', U'-'})
    EXPECT_FALSE(isUnicodeLetterOrMark(other)) << static_cast<unsigned>(other);
  for (char32_t space : {U' ', U'\xa0', U'\x3000', U'\x2009'}) EXPECT_TRUE(isUnicodeSpace(space));
  for (char32_t other : {U'\t', U'a', U'\x200b', U'\n'}) EXPECT_FALSE(isUnicodeSpace(other));
}

}  // namespace
}  // namespace jabberix
