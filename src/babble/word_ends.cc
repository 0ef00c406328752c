#include "babble/word_ends.h"

#include <bit>
#include <cstring>

namespace jabberix {

namespace {

/// The separators of a phrase block, one bit a byte, in two words.
void separators(const char* block, std::uint64_t& low, std::uint64_t& high) {
  std::uint64_t seps[2] = {0, 0};
  for (std::size_t i = 0; i < kPhraseLength; ++i)
    seps[i / 64] |= std::uint64_t{isWordSeparator(block[i])} << (i % 64);
  low = seps[0];
  high = seps[1];
}

}  // namespace

std::uint8_t fillWordEnds(const char* block, std::size_t size, std::uint8_t* row) {
  std::uint64_t low, high;
  separators(block, low, high);
  // Only bytes before `size` count.
  if (size < 64) {
    low &= (std::uint64_t{1} << size) - 1;
    high = 0;
  } else if (size < 128) {
    high &= (std::uint64_t{1} << (size - 64)) - 1;
  }
  // A separator ends a word when the byte before it is none; index 0 counts
  // as following one.
  std::uint64_t endsLow = low & ~((low << 1) | 1u);
  std::uint64_t endsHigh = high & ~((high << 1) | (low >> 63));

  std::size_t n = 0;
  for (; endsLow != 0; endsLow &= endsLow - 1) row[n++] = static_cast<std::uint8_t>(std::countr_zero(endsLow));
  for (; endsHigh != 0; endsHigh &= endsHigh - 1)
    row[n++] = static_cast<std::uint8_t>(64 + std::countr_zero(endsHigh));
  const std::size_t ends = n;
  std::memset(row + n, static_cast<int>(size), kWordEndRowSize - n);
  // A word end at the last index ends no word that another follows.
  const bool endsAtLast = ends > 0 && row[ends - 1] + 1u == size;
  return static_cast<std::uint8_t>(1 + ends - (endsAtLast ? 1 : 0));
}

}  // namespace jabberix
