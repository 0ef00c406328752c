#include "babble/word_ends.h"

#include <algorithm>

namespace jabberix {

std::uint8_t fillWordEnds(const char* block, std::size_t size, std::uint8_t* row) {
  std::size_t ends = 0;
  unsigned words = 1;
  for (std::size_t i = 1; i < size; ++i) {
    if (!isWordSeparator(block[i]) || isWordSeparator(block[i - 1])) continue;
    row[ends++] = static_cast<std::uint8_t>(i);
    // A word end at the last index ends no word that another follows.
    if (i + 1 < size) ++words;
  }
  std::fill(row + ends, row + kWordEndRowSize, static_cast<std::uint8_t>(size));
  return static_cast<std::uint8_t>(words);
}

}  // namespace jabberix
