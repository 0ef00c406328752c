/*
 * Upper-cases, cuts and parses byte texts. A failed parse reports where it stopped, and
 * numberFromText() uses that position to cut the text and parse once more, which is how it ignores
 * whatever follows a number.
 */
#include "util/strings.h"

namespace jabberix {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Adding one keeps 0 free to mean success.
ParsedInteger failAt(std::size_t index) {
  return ParsedInteger{0, static_cast<std::uint16_t>(index + 1)};
}

}  // namespace

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperCaseChar(c);
  return out;
}

std::string_view leftPart(std::string_view text, std::int16_t n) {
  if (n <= 0) return {};
  return text.substr(0, static_cast<std::size_t>(n));
}

ParsedInteger parseInteger(std::string_view text) {
  std::size_t i = 0;
  const std::size_t length = text.size();
  while (i < length && text[i] == ' ') ++i;
  if (i == length) return failAt(i);
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    if (++i == length) return failAt(i);
  }
  std::uint32_t value = 0;
  if (text[i] == '$') {
    if (++i == length) return failAt(i);
    for (int d; i < length && (d = hexDigit(text[i])) >= 0; ++i) {
      // A set bit among the top four would be lost in the shift; leading zeros never trip this.
      if ((value & 0xF0000000u) != 0) return failAt(i);
      value = (value << 4) | static_cast<std::uint32_t>(d);
    }
  } else {
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
      std::uint64_t next = std::uint64_t{value} * 10 + static_cast<std::uint64_t>(text[i] - '0');
      // The sum is formed in 64 bits and cannot wrap: 214748364 followed by 8 gives 2147483648,
      // which is refused.
      if (next > 2147483647u) return failAt(i);
      value = static_cast<std::uint32_t>(next);
    }
  }
  if (i < length) return failAt(i);
  // Unsigned negation is defined even for $80000000, which stays itself.
  if (negative) value = 0u - value;
  return ParsedInteger{static_cast<std::int32_t>(value), 0};
}

std::int16_t numberFromText(std::string_view text) {
  std::string_view working = text.substr(0, kNumberTextBound);
  ParsedInteger parsed = parseInteger(working);
  if (parsed.failedAt != 0) {
    // For "12abc" failedAt is 3, so two bytes remain and parse as 12.
    working = leftPart(working, static_cast<std::int16_t>(parsed.failedAt - 1));
    parsed = parseInteger(working);
  }
  if (working.empty()) return 0;
  // Only the low 16 bits survive: 70000 becomes 4464.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(parsed.value)));
}

}  // namespace jabberix
