// Made-up prose for the micro-benchmarks: the same bytes on every machine,
// with words of every length, commas, colons and sentence marks, in lines
// of about 70 bytes ending in a line feed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace jabberix::bench {

inline std::string prose(std::size_t bytes) {
  static constexpr std::array<std::string_view, 24> kWords = {
      "the", "licence", "of", "this", "program", "and", "any", "work", "based", "on", "it", "may",
      "be", "copied", "distributed", "or", "modified", "under", "terms", "a", "copyright", "holder",
      "grants", "you"};
  static constexpr std::array<std::string_view, 8> kMarks = {".", ",", ";", "!", "?", ":", ",", "."};
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  std::string text;
  text.reserve(bytes + 80);
  std::size_t lineStart = 0;
  while (text.size() < bytes) {
    if (text.size() > lineStart) text += ' ';
    text += kWords[next(kWords.size())];
    if (next(6) == 0) text += kMarks[next(kMarks.size())];
    if (text.size() - lineStart > 66) {
      text += '\n';
      lineStart = text.size();
    }
  }
  text.resize(bytes);
  return text;
}

}  // namespace jabberix::bench
