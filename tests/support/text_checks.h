// Checks on whole texts that the tests and the fuzzers share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace jabberix::test_support {

/// Well-formed UTF-8 from end to end, by the table of well-formed byte
/// sequences (no overlong form, no surrogate, nothing past U+10FFFF):
/// written apart from the program's decoder, so that it can judge it.
inline bool wellFormedUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const auto in = [](unsigned char c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; };
    std::size_t size = 0;
    unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b(0) < 0x80) size = 1;
    else if (in(b(0), 0xC2, 0xDF)) size = 2;
    else if (b(0) == 0xE0) size = 3, lo = 0xA0;
    else if (b(0) == 0xED) size = 3, hi = 0x9F;
    else if (in(b(0), 0xE1, 0xEF)) size = 3;
    else if (b(0) == 0xF0) size = 4, lo = 0x90;
    else if (b(0) == 0xF4) size = 4, hi = 0x8F;
    else if (in(b(0), 0xF1, 0xF3)) size = 4;
    else return false;
    if (text.size() - at < size) return false;
    if (size > 1 && !in(b(1), lo, hi)) return false;
    for (std::size_t i = 2; i < size; ++i)
      if (!in(b(i), 0x80, 0xBF)) return false;
    at += size;
  }
  return true;
}

/// How often needle occurs in text, overlapping occurrences counted.
inline std::size_t countOf(std::string_view text, std::string_view needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

/// Lines split at LF; a CR before the LF stays part of its line.
inline std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace jabberix::test_support
