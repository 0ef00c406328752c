#include "babble/word_ends.h"

#include <bit>

#include "util/simd.h"


namespace jabberix {

WordEnds::WordEnds(std::uint64_t low, std::uint64_t high, std::size_t size) : size_(size) {
  // Only bytes before `size` count.
  if (size < 64) {
    low &= (std::uint64_t{1} << size) - 1;
    high = 0;
  } else if (size < 128) {
    high &= (std::uint64_t{1} << (size - 64)) - 1;
  }
  // A separator ends a word when the byte before it is none; index 0 counts
  // as following one.
  bits_[0] = low & ~((low << 1) | 1u);
  bits_[1] = high & ~((high << 1) | (low >> 63));
}

#if JABBERIX_SSE2
namespace {

/// One bit for each separator among 16 bytes.
std::uint64_t separatorBits(const char* bytes) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i space = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
  const __m128i comma = _mm_cmpeq_epi8(v, _mm_set1_epi8(','));
  // ':' and ';' differ only in the lowest bit.
  const __m128i colon = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(1)), _mm_set1_epi8(';'));
  const __m128i backspace = _mm_cmpeq_epi8(v, _mm_set1_epi8('\b'));
  const __m128i hit = _mm_or_si128(_mm_or_si128(space, comma), _mm_or_si128(colon, backspace));
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit)));
}

}  // namespace

WordEnds WordEnds::ofBlock(const char* block, std::size_t size) {
  static_assert(kPhraseLength == 80, "a phrase block is read as five times 16 bytes");
  std::uint64_t low = separatorBits(block) | separatorBits(block + 16) << 16 |
                      separatorBits(block + 32) << 32 | separatorBits(block + 48) << 48;
  return WordEnds(low, separatorBits(block + 64), size);
}
#else
WordEnds WordEnds::ofBlock(const char* block, std::size_t size) {
  std::uint64_t seps[2] = {0, 0};
  for (std::size_t i = 0; i < size; ++i) seps[i / 64] |= std::uint64_t{isWordSeparator(block[i])} << (i % 64);
  return WordEnds(seps[0], seps[1], size);
}
#endif

std::size_t WordEnds::nth(std::size_t from, unsigned n) const {
  if (from >= size_) return size_;
  std::uint64_t low = from < 64 ? bits_[0] & (~std::uint64_t{0} << from) : 0;
  std::uint64_t high = from < 64 ? bits_[1] : bits_[1] & (~std::uint64_t{0} << (from - 64));
  return select(low, high, n);
}

std::size_t WordEnds::select(std::uint64_t& low, std::uint64_t& high, unsigned n) const {
  // Word targets are small and word counts at most 41: clearing bits one at
  // a time beats counting them.
  for (; n > 1; --n) {
    if (low != 0) {
      low &= low - 1;
    } else {
      high &= high - 1;
    }
  }
  if (low != 0) return static_cast<std::size_t>(std::countr_zero(low));
  if (high != 0) return 64 + static_cast<std::size_t>(std::countr_zero(high));
  return size_;
}

std::pair<std::size_t, std::size_t> WordEnds::nthAndLater(unsigned n, unsigned later) const {
  std::uint64_t low = bits_[0];
  std::uint64_t high = bits_[1];
  std::size_t first = select(low, high, n);
  if (first >= size_) return {size_, size_};
  // Clear the first one and go on from there.
  if (low != 0) {
    low &= low - 1;
  } else {
    high &= high - 1;
  }
  return {first, select(low, high, later)};
}

}  // namespace jabberix
