/*
 * Cuts, encodes and measures UTF-8 text, keeping no state between calls. Cutting and measuring
 * both decode through utf8CharAt, so they agree on where a character ends.
 */
#include "util/utf8.h"

namespace jabberix {

std::size_t utf8CutLength(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // Only a character that starts in the last three bytes before the limit
  // can cross it; a byte that starts a sequence is no continuation of an
  // earlier one.
  for (std::size_t back = 1; back <= 3 && back <= limit; ++back) {
    const std::size_t at = limit - back;
    const auto b = static_cast<unsigned char>(text[at]);
    if (isUtf8Continuation(b)) continue;
    // With "ab" and a euro sign cut at 4, back 1 is a continuation and back 2 finds a 3-byte
    // character, so 2 is returned.
    if (utf8CharAt(text, at).size > back) return at;
    break;
  }
  return limit;
}

// The caller provides room for four bytes; surrogates and values past U+10FFFF are not rejected
// here.
std::size_t encodeUtf8(char32_t code, char* to) {
  if (code < 0x80) {
    to[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    // U+00E9 gives C3 A9: the top bits 3, then the low six bits 29 hex.
    to[0] = static_cast<char>(0xC0 | (code >> 6));
    to[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    to[0] = static_cast<char>(0xE0 | (code >> 12));
    to[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    to[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  to[0] = static_cast<char>(0xF0 | (code >> 18));
  to[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
  to[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  to[3] = static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}

void appendUtf8(std::string& to, char32_t code) {
  char bytes[4];
  // The call fills bytes before append runs and reads them.
  to.append(bytes, encodeUtf8(code, bytes));
}

std::uint32_t displayColumns(std::string_view text) {
  std::uint32_t columns = 0;
  for (std::size_t at = 0; at < text.size();) {
    // ASCII skips the decoding and the range search; controls count one column too.
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++columns;
      ++at;
      continue;
    }
    const Utf8Char c = utf8CharAt(text, at);
    columns += c.wellFormed ? unicodeColumns(c.code) : 1;
    at += c.size;
  }
  return columns;
}

}  // namespace jabberix
