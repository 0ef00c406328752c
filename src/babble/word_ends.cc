#include "babble/word_ends.h"

#include <array>
#include <bit>

#include "babble/fragments.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

WordEnds WordEnds::ofText(std::string_view text) {
  std::uint64_t seps[2] = {0, 0};
  for (std::size_t i = 0; i < text.size() && i < kMaxLength; ++i)
    seps[i / 64] |= std::uint64_t{isWordSeparator(text[i])} << (i % 64);
  return WordEnds(seps[0], seps[1], text.size());
}

#if defined(__SSE2__)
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
WordEnds WordEnds::ofBlock(const char* block, std::size_t size) { return ofText({block, size}); }
#endif

namespace {

/// Where the k-th set bit (k from 0) of every byte value is.
constexpr auto kSelectInByte = [] {
  std::array<std::array<std::uint8_t, 8>, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    unsigned k = 0;
    for (unsigned bit = 0; bit < 8; ++bit)
      if ((byte >> bit) & 1u) table[byte][k++] = static_cast<std::uint8_t>(bit);
  }
  return table;
}();

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

/// The index of the n-th set bit of x (n >= 1), or 64 when x has fewer;
/// `count` is set to the number of set bits. Without a loop or a branch
/// that depends on n: counts per byte, their running sums in one multiply,
/// and a table for the bit within its byte.
unsigned selectBit(std::uint64_t x, unsigned n, unsigned& count) {
  std::uint64_t c = x - ((x >> 1) & 0x5555555555555555u);
  c = (c & 0x3333333333333333u) + ((c >> 2) & 0x3333333333333333u);
  c = (c + (c >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  const std::uint64_t sums = c * kOnes;  // byte k: set bits in bytes 0..k
  count = static_cast<unsigned>(sums >> 56);
  if (n > count) return 64;
  // The first byte whose running sum reaches n (sums are at most 64, so no
  // byte borrows from the next).
  const std::uint64_t reached = ((sums | kHighBits) - kOnes * n) & kHighBits;
  const auto byte = static_cast<unsigned>(std::countr_zero(reached)) / 8;
  const auto before = static_cast<unsigned>(((sums << 8) >> (8 * byte)) & 0xFFu);
  return 8 * byte + kSelectInByte[(x >> (8 * byte)) & 0xFFu][n - before - 1];
}

}  // namespace

std::size_t WordEnds::nth(std::size_t from, unsigned n) const {
  if (from >= size_) return size_;
  if (n == 0) n = 1;
  std::uint64_t low = from < 64 ? bits_[0] & (~std::uint64_t{0} << from) : 0;
  std::uint64_t high = from < 64 ? bits_[1] : bits_[1] & (~std::uint64_t{0} << (from - 64));
  unsigned inLow = 0;
  unsigned at = selectBit(low, n, inLow);
  if (at < 64) return at;
  unsigned inHigh = 0;
  at = selectBit(high, n - inLow, inHigh);
  if (at < 64) return 64 + at;
  return size_;
}

}  // namespace jabberix
