// Text as UTF-8, for --utf8: characters, cuts that never split one, and the
// few Unicode properties the program asks about. A character is a
// well-formed UTF-8 sequence; a byte that starts none is a character of its
// own. The properties are utf8proc's answers, carried as ranges
// (unicode.cc); everything else here is plain UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace jabberix {

/// One character of a text.
struct Utf8Char {
  char32_t code;      ///< the code point; for a byte that starts no sequence, the byte
  std::uint8_t size;  ///< 1 to 4 bytes
  bool wellFormed;    ///< false for a byte that starts no sequence
};

inline bool isUtf8Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

/// The character at byte `at` (< text.size()). Inline: the wrap of UTF-8
/// text decodes every character it measures.
inline Utf8Char utf8CharAt(std::string_view text, std::size_t at) {
  const auto b0 = static_cast<unsigned char>(text[at]);
  const Utf8Char single{b0, 1, b0 < 0x80};
  if (b0 < 0xC2 || b0 > 0xF4) return single;
  const std::size_t size = b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
  if (text.size() - at < size) return single;
  char32_t code = b0 & (0x7F >> size);
  for (std::size_t i = 1; i < size; ++i) {
    const auto b = static_cast<unsigned char>(text[at + i]);
    if (!isUtf8Continuation(b)) return single;
    code = (code << 6) | (b & 0x3F);
  }
  // No overlong form, no surrogate, nothing past U+10FFFF.
  if ((size == 3 && code < 0x800) || (size == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
      (code >= 0xD800 && code <= 0xDFFF))
    return single;
  return {code, static_cast<std::uint8_t>(size), true};
}

/// The longest start of the text of at most `limit` bytes that ends before
/// a character, never inside one: text.size() when it fits.
std::size_t utf8CutLength(std::string_view text, std::size_t limit);

/// The UTF-8 bytes of a code point (up to U+10FFFF) at `to`; returns their
/// number, 1 to 4.
std::size_t encodeUtf8(char32_t code, char* to);
/// The same, appended to a string.
void appendUtf8(std::string& to, char32_t code);

// The properties, from the Unicode library.

/// Display columns: a wide or full-width character 2, a non-spacing or
/// enclosing mark and a format character 0, every other character 1.
unsigned unicodeColumns(char32_t code);
/// The simple (one for one) upper-case mapping, or the character itself.
char32_t unicodeUpper(char32_t code);
/// A letter or a mark of any script.
bool isUnicodeLetterOrMark(char32_t code);
/// A space separator of any script.
bool isUnicodeSpace(char32_t code);

/// The display columns of a text; a byte that starts no sequence is one.
std::uint32_t displayColumns(std::string_view text);

}  // namespace jabberix
