#include "util/strings.h"

namespace jabberix {

namespace {

/// The value of c as a digit of base 10 or 16; -1 when it is none.
int digitValue(char c, unsigned base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

/// Reads the digits of base from text[i] on into value, moving i past
/// them. False when a digit would take the value past limit: i stays there.
bool readDigits(std::string_view text, std::size_t& i, unsigned base, std::uint64_t limit, std::uint64_t& value) {
  for (int d; i < text.size() && (d = digitValue(text[i], base)) >= 0; ++i) {
    const std::uint64_t next = value * base + static_cast<std::uint64_t>(d);
    if (next > limit) return false;
    value = next;
  }
  return true;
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
  const bool hex = text[i] == '$';
  if (hex && ++i == length) return failAt(i);
  const unsigned base = hex ? 16 : 10;
  std::uint64_t magnitude = 0;
  if (!readDigits(text, i, base, hex ? 0xFFFFFFFFu : 2147483647u, magnitude)) {
    ParsedInteger failed = failAt(i);
    std::size_t end = i;
    while (end < length && digitValue(text[end], base) >= 0) ++end;
    failed.outOfRange = end == length;
    return failed;
  }
  if (i < length) return failAt(i);
  auto value = static_cast<std::uint32_t>(magnitude);
  if (negative) value = 0u - value;
  return ParsedInteger{static_cast<std::int32_t>(value), 0};
}

std::int16_t numberFromText(std::string_view text) {
  // A number with more after it is read again up to where it failed.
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

std::optional<std::uint32_t> parseDecimal(std::string_view text, std::uint32_t limit) {
  std::size_t i = 0;
  std::uint64_t value = 0;
  if (text.empty() || !readDigits(text, i, 10, limit, value) || i < text.size()) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace jabberix
