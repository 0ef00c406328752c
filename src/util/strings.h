// Small operations on texts. Texts are bytes: the letters are the ASCII
// letters only, and no operation looks at a locale. None returns a text
// longer than its argument; only the number readers can fail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace jabberix {

/// The bound of every text the program handles: 255 bytes.
inline constexpr std::size_t kTextBound = 255;

inline char upperCaseChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

/// 'a'..'z' to 'A'..'Z'; every other byte unchanged.
std::string upperCase(std::string_view text);

// Trimming removes spaces (32) and backspaces (8) only. Inline: the babble
// trims every inner fragment.
inline bool isTrimmed(char c) { return c == ' ' || c == '\b'; }
inline std::string_view trimLeft(std::string_view text) {
  while (!text.empty() && isTrimmed(text.front())) text.remove_prefix(1);
  return text;
}
inline std::string_view trimRight(std::string_view text) {
  while (!text.empty() && isTrimmed(text.back())) text.remove_suffix(1);
  return text;
}
/// trimRight, then trimLeft.
inline std::string_view trim(std::string_view text) { return trimLeft(trimRight(text)); }

/// The first n bytes; the whole text when n >= its length, "" when n <= 0.
std::string_view leftPart(std::string_view text, std::int16_t n);

// The number grammar of the options: leading spaces, an optional sign, then
// decimal digits or '$' and hexadecimal digits. The readers below are its
// two uses, a whole value and the number at the front of a value, and the
// plain decimal of a long option, digits alone.

struct ParsedInteger {
  std::int32_t value;        ///< 0 on failure
  std::uint16_t failedAt;    ///< 0 on success, else the 1-based position
  bool outOfRange = false;   ///< failed for its size alone: all of it is digits
};

/// Reads a whole text as a number of the grammar, nothing after it.
/// Decimal values stop at 2147483647; hexadecimal takes 32 bits and reads a
/// set top bit as negative. A failure names the first byte it cannot take
/// (for a number too large, the digit that makes it so).
ParsedInteger parseInteger(std::string_view text);

/// Bytes of a text that numberFromText() reads at most.
inline constexpr std::size_t kNumberTextBound = 80;

/// The number at the front of a text (of its first kNumberTextBound bytes),
/// low 16 bits, signed; 0 when the text does not begin with one. What
/// follows the number is ignored.
std::int16_t numberFromText(std::string_view text);

/// A whole text of decimal digits, no sign or space, from 0 to limit;
/// nothing when it is not one.
std::optional<std::uint32_t> parseDecimal(std::string_view text, std::uint32_t limit);

}  // namespace jabberix
