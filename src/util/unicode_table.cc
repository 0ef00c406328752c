#include "util/unicode_table.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace jabberix {
namespace {

// A range's properties, one byte: the display columns (0 to 2) in the low
// two bits, then whether a letter or a mark, then whether a space separator.
constexpr std::uint8_t kLetterOrMark = 4;
constexpr std::uint8_t kSpace = 8;

/// The code points from `first` up to the next range's first share `properties`.
struct PropertyRange {
  char32_t first;
  std::uint8_t properties;
};

/// A character with a simple upper case of its own, and that upper case.
struct UpperPair {
  char32_t lower;
  char32_t upper;
};

#include "util/unicode_ranges.inc"

std::uint8_t propertiesOf(char32_t code) {
  // The first range starts at 0, so the one that holds the code is the one
  // before the first that starts after it.
  const auto after = std::upper_bound(std::begin(kPropertyRanges), std::end(kPropertyRanges), code,
                                      [](char32_t c, const PropertyRange& r) { return c < r.first; });
  return std::prev(after)->properties;
}

}  // namespace

unsigned tableColumns(char32_t code) { return propertiesOf(code) & 3U; }

char32_t tableUpper(char32_t code) {
  const auto at = std::lower_bound(std::begin(kUpperPairs), std::end(kUpperPairs), code,
                                   [](const UpperPair& p, char32_t c) { return p.lower < c; });
  return at != std::end(kUpperPairs) && at->lower == code ? at->upper : code;
}

bool tableIsLetterOrMark(char32_t code) { return (propertiesOf(code) & kLetterOrMark) != 0; }

bool tableIsSpace(char32_t code) { return (propertiesOf(code) & kSpace) != 0; }

}  // namespace jabberix
