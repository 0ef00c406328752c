#include "util/utf8.h"

namespace jabberix {

namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

Utf8Char utf8CharAt(std::string_view text, std::size_t at) {
  const auto b0 = static_cast<unsigned char>(text[at]);
  const Utf8Char single{b0, 1, b0 < 0x80};
  if (b0 < 0xC2 || b0 > 0xF4) return single;
  const std::size_t size = b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
  if (text.size() - at < size) return single;
  char32_t code = b0 & (0x7F >> size);
  for (std::size_t i = 1; i < size; ++i) {
    const auto b = static_cast<unsigned char>(text[at + i]);
    if (!isContinuation(b)) return single;
    code = (code << 6) | (b & 0x3F);
  }
  // No overlong form, no surrogate, nothing past U+10FFFF.
  if ((size == 3 && code < 0x800) || (size == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
      (code >= 0xD800 && code <= 0xDFFF))
    return single;
  return {code, static_cast<std::uint8_t>(size), true};
}

std::size_t utf8CutLength(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // Only a character that starts in the last three bytes before the limit
  // can cross it; a byte that starts a sequence is no continuation of an
  // earlier one.
  for (std::size_t back = 1; back <= 3 && back <= limit; ++back) {
    const std::size_t at = limit - back;
    const auto b = static_cast<unsigned char>(text[at]);
    if (isContinuation(b)) continue;
    if (utf8CharAt(text, at).size > back) return at;
    break;
  }
  return limit;
}

void appendUtf8(std::string& to, char32_t code) {
  if (code < 0x80) {
    to += static_cast<char>(code);
  } else if (code < 0x800) {
    to += static_cast<char>(0xC0 | (code >> 6));
    to += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    to += static_cast<char>(0xE0 | (code >> 12));
    to += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    to += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    to += static_cast<char>(0xF0 | (code >> 18));
    to += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    to += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    to += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::uint32_t displayColumns(std::string_view text) {
  std::uint32_t columns = 0;
  for (std::size_t at = 0; at < text.size();) {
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
