#include "babble/sentence.h"

#include "babble/fragments.h"
#include "babble/piece_buffer.h"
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
  // Every draw of the sentence first, in the order the sentence makes them
  // (writing a piece draws nothing), each phrase set on its way from memory
  // as soon as it is drawn; then the pieces. The phrases then arrive
  // together instead of one after the other, and the pieces are made by
  // straight-line code, inlined, with few branches to mispredict.
  RandomSource r = random;  // a copy the compiler keeps in a register
  auto draw = [&r](std::uint16_t n) { return randomBelow(r, n); };
  const std::uint16_t phrases = store.count();
  const std::uint16_t countOdds = draw(3);
  const unsigned fragmentCount = draw(countOdds == 0 ? 8 : 4);
  const auto openingSlot = static_cast<std::uint16_t>(draw(phrases) + 1);
  const unsigned openingTarget = draw(5) + 1u;
  const Tail* joiner = &kNoTail;
  if (fragmentCount > 0) joiner = draw(3) == 0 ? &kCommaJoiner : &kSpaceJoiner;
  const PieceStart start = draw(paragraphChance) == 0 ? PieceStart::Paragraph : PieceStart::Sentence;
  const Tail& ending = kEndings[draw(static_cast<std::uint16_t>(kEndings.size()))];

  cachedWordCount(store, openingSlot);
  const char* openingBlock = store.blockBytes(openingSlot);
  fetchLine(openingBlock);
  fetchLine(openingBlock + kPhraseLength - 1);
  const std::uint8_t* openingEnds = store.wordEnds(openingSlot);
  fetchLine(openingEnds);
  fetchLine(openingEnds + kWordEndRowSize - 1);

  std::array<InnerDraws, kMaxInner + 1> inner;
  for (unsigned i = 1; i <= fragmentCount; ++i) {
    // The slot, the word target, the start word and the paragraph odds
    // (drawn for every piece, used by openings only).
    InnerDraws& d = inner[i];
    d.slot = static_cast<std::uint16_t>(draw(phrases) + 1);
    d.wordTarget = static_cast<std::uint16_t>(draw(5) + 1);
    d.startWord = draw(cachedWordCount(store, d.slot));
    advanceSeed(r);
    d.block = store.blockBytes(d.slot);
    fetchLine(d.block);
    fetchLine(d.block + kPhraseLength - 1);
    d.ends = store.wordEnds(d.slot);
    fetchLine(d.ends);
    fetchLine(d.ends + kWordEndRowSize - 1);
  }
  // Only the seed: a copy of the whole source would read back in one wide
  // load what was just stored in a narrow one, a stall.
  random.seed = r.seed;

  PieceBuffer buffer;
  buffer.putBlock(openingBlock);
  const std::size_t openingStop = nthWordEnd(openingEnds, openingTarget);
  std::array<PieceText, kMaxSentencePieces> pieces;
  static_assert(kMaxInner + 1 <= kMaxSentencePieces, "a sentence's pieces go to the writer together");
  pieces[0] = buffer.piece(0, openingStop, *joiner, true);
  for (unsigned i = 1; i <= fragmentCount; ++i) {
    const InnerDraws& d = inner[i];
    const FragmentBounds b =
        innerFragmentBounds(d.block, store.text(d.slot).size(), d.ends, d.startWord, d.wordTarget);
    buffer.putBlock(d.block);
    const Tail& tail = i == fragmentCount ? ending : kSpaceJoiner;
    pieces[i] = buffer.piece(b.start, b.stop, tail, false);
  }
  writeSentence(flow, console, start, std::span<const PieceText>(pieces.data(), fragmentCount + 1));
  stirSeed(random, console.platform);
}

}  // namespace jabberix
