#include "babble/sentence.h"

#include "babble/fragments.h"
#include "babble/piece_buffer.h"
#include "babble/seed_jump.h"
#include "babble/word_ends.h"

namespace jabberix {

namespace {

constexpr std::array<Tail, 13> kEndings = {"... ", ". ", ". ", "! ", "? ", ", ", ". ",
                                           ". ",   ", ", "! ", ", ", ": ", "; "};
constexpr Tail kCommaJoiner(", ");
constexpr Tail kSpaceJoiner(" ");
constexpr Tail kNoTail{};

/// The most inner fragments a sentence has.
constexpr unsigned kMaxInner = 7;
static_assert(7 + 4 * kMaxInner <= kMaxSeedJump, "a sentence's draws are all within a jump");

/// Starts fetching the cache line of p. (The compiler's prefetch builtin
/// is dropped with a loop that does nothing else.)
inline void fetchLine(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

/// The slot's cached word count, counted and cached first when it is 0.
inline std::uint8_t cachedWordCount(PhraseStore& store, std::uint16_t slot) {
  std::uint8_t& cached = store.wordCount(slot);
  if (cached == 0) [[unlikely]]
    cached = fillWordEnds(store.blockBytes(slot), store.text(slot).size(), store.wordEndsToFill(slot));
  return cached;
}

/// An inner fragment's draws, with where its phrase lies.
struct InnerDraws {
  const char* block;
  const std::uint8_t* ends;
  std::uint16_t slot;
  std::uint16_t wordTarget;
  std::uint16_t startWord;
};

}  // namespace

void composeSentence(PhraseStore& store, RandomSource& random, FlowWriter& flow, Console& console,
                     std::uint16_t paragraphChance) {
  // Every draw of the sentence first, each phrase set on its way from
  // memory as soon as it is drawn; then the pieces. The phrases then arrive
  // together instead of one after the other, and the pieces are made by
  // straight-line code, inlined, with few branches to mispredict.
  //
  // The draws are numbered in the order the sentence makes them (writing a
  // piece draws nothing): 1 and 2 the inner fragment count, 3 and 4 the
  // opening's phrase and word target, 5 the joiner when there are inner
  // fragments, then the paragraph odds and the ending, then four for each
  // inner fragment: its phrase, its word target, its start word and its
  // paragraph odds (drawn for every piece, used by openings only). Each
  // draw's seed is jumped to from the sentence's first (seed_jump.h), so
  // that no draw waits for the multiply and add of the one before it.
  const std::uint32_t s = random.seed;
  auto draw = [s](unsigned k, std::uint16_t n) { return drawnBelow(seedAfter(s, k), n); };
  const std::uint16_t phrases = store.count();
  // Draw 2 is below 8 or below 4: drawnBelow()'s remainder, taken as a
  // mask, since both are powers of two.
  const unsigned fragmentCount = (seedAfter(s, 2) >> 16) & (draw(1, 3) == 0 ? 7u : 3u);
  const unsigned joinerDraws = fragmentCount > 0 ? 1u : 0u;
  const auto openingSlot = static_cast<std::uint16_t>(draw(3, phrases) + 1);
  const unsigned openingTarget = draw(4, 5) + 1u;
  const Tail* joiner = &kNoTail;
  if (fragmentCount > 0) joiner = draw(5, 3) == 0 ? &kCommaJoiner : &kSpaceJoiner;
  const std::uint32_t oddsSeed = joinerDraws ? seedAfter(s, 6) : seedAfter(s, 5);
  const std::uint32_t endingSeed = joinerDraws ? seedAfter(s, 7) : seedAfter(s, 6);
  const PieceStart start = drawnBelow(oddsSeed, paragraphChance) == 0 ? PieceStart::Paragraph : PieceStart::Sentence;
  const Tail& ending = kEndings[drawnBelow(endingSeed, static_cast<std::uint16_t>(kEndings.size()))];
  // Only the seed: a copy of the whole source would read back in one wide
  // load what was just stored in a narrow one, a stall.
  random.seed = seedAfter(s, 6 + joinerDraws + 4 * fragmentCount);

  cachedWordCount(store, openingSlot);
  const char* openingBlock = store.blockBytes(openingSlot);
  fetchLine(openingBlock);
  fetchLine(openingBlock + kPhraseLength - 1);
  const std::uint8_t* openingEnds = store.wordEnds(openingSlot);
  fetchLine(openingEnds);
  fetchLine(openingEnds + kWordEndRowSize - 1);

  std::array<InnerDraws, kMaxInner + 1> inner;
  std::uint32_t fragmentSeed = seedAfter(s, 8);  // the first inner fragment's first draw
  for (unsigned i = 1; i <= fragmentCount; ++i) {
    InnerDraws& d = inner[i];
    d.slot = static_cast<std::uint16_t>(drawnBelow(fragmentSeed, phrases) + 1);
    d.wordTarget = static_cast<std::uint16_t>(drawnBelow(seedAfter(fragmentSeed, 1), 5) + 1);
    d.startWord = drawnBelow(seedAfter(fragmentSeed, 2), cachedWordCount(store, d.slot));
    fragmentSeed = seedAfter(fragmentSeed, 4);
    d.block = store.blockBytes(d.slot);
    fetchLine(d.block);
    fetchLine(d.block + kPhraseLength - 1);
    d.ends = store.wordEnds(d.slot);
    fetchLine(d.ends);
    fetchLine(d.ends + kWordEndRowSize - 1);
  }

  PieceBuffer buffer;
  buffer.putBlock(openingBlock);
  const std::size_t openingStop = nthWordEnd(openingEnds, openingTarget);
  std::array<PieceText, kMaxSentencePieces> pieces;
  static_assert(kMaxInner + 1 <= kMaxSentencePieces, "a sentence's pieces go to the writer together");
  pieces[0] = buffer.piece(0, openingStop, *joiner, true);
  // The last inner piece takes the ending, every other one a space: picked
  // by a load, not by a branch that every sentence would mispredict once.
  const Tail* const tails[2] = {&kSpaceJoiner, &ending};
  for (unsigned i = 1; i <= fragmentCount; ++i) {
    const InnerDraws& d = inner[i];
    const FragmentBounds b =
        innerFragmentBounds(d.block, store.text(d.slot).size(), d.ends, d.startWord, d.wordTarget);
    buffer.putBlock(d.block);
    pieces[i] = buffer.piece(b.start, b.stop, *tails[i == fragmentCount], false);
  }
  writeSentence(flow, console, start, std::span<const PieceText>(pieces.data(), fragmentCount + 1));
  stirSeed(random, console.platform);
}

}  // namespace jabberix
