#include "babble/sentence.h"

#include <array>

#include "babble/fragments.h"
#include "babble/pieces.h"

namespace jabberix {

namespace {

constexpr std::array<Tail, 13> kEndings = {"... ", ". ", ". ", "! ", "? ", ", ", ". ",
                                           ". ",   ", ", "! ", ", ", ": ", "; "};
constexpr Tail kCommaJoiner(", ");
constexpr Tail kSpaceJoiner(" ");
constexpr Tail kNoTail{};
static_assert(kMaxInner + 1 <= kMaxSentencePieces, "a sentence's pieces go to the writer together");

// The draws and the writing, inlined into each of their users: the babble of
// a line budget draws and writes every sentence in one call.
[[gnu::always_inline]] inline DrawnSentence draw(PhraseStore& store, RandomSource& random,
                                                 std::uint16_t paragraphChance) {
  // The draws in the order the rules make them (writing a piece draws
  // nothing).
  DrawnSentence s;
  s.innerCount = randomBelow(random, 3) == 0 ? randomBelow(random, 8) : randomBelow(random, 4);
  const FragmentDraws opening = drawOpening(store, random);
  // The joiner is drawn only when an inner fragment follows the opening.
  const Tail* joiner = &kNoTail;
  if (s.innerCount > 0) joiner = randomBelow(random, 3) == 0 ? &kCommaJoiner : &kSpaceJoiner;
  s.start = randomBelow(random, paragraphChance) == 0 ? PieceStart::Paragraph : PieceStart::Sentence;
  // Drawn in every sentence, also when no inner fragment takes it.
  const Tail& ending = kEndings[randomBelow(random, kEndings.size())];
  std::array<FragmentDraws, kMaxInner + 1> inner;
  for (unsigned i = 1; i <= s.innerCount; ++i) {
    inner[i] = drawInner(store, random);
    // Every piece draws the paragraph odds; only the opening's are used.
    randomBelow(random, paragraphChance);
  }
  // The pieces, cut once every number is drawn: the reads of the phrases
  // then overlap the draws instead of waiting between them.
  s.pieces[0] = makePiece(openingFragment(store, opening), *joiner, true);
  for (unsigned i = 1; i <= s.innerCount; ++i)
    s.pieces[i] = makePiece(innerFragment(store, inner[i]), i == s.innerCount ? ending : kSpaceJoiner, false);
  return s;
}

[[gnu::always_inline]] inline void write(const DrawnSentence& s, RandomSource& random, FlowWriter& flow,
                                         Console& console) {
  writeSentence(flow, console, s.start, std::span<const PieceView>(s.pieces.data(), s.innerCount + 1));
  stirSeed(random, console.platform);
}

}  // namespace

DrawnSentence drawSentence(PhraseStore& store, RandomSource& random, std::uint16_t paragraphChance) {
  return draw(store, random, paragraphChance);
}

void writeDrawnSentence(const DrawnSentence& s, RandomSource& random, FlowWriter& flow, Console& console) {
  write(s, random, flow, console);
}

std::uint32_t wordsIn(const DrawnSentence& s) {
  std::uint32_t words = 0;
  for (unsigned i = 0; i <= s.innerCount; ++i) {
    char before = ' ';
    for (char c : s.pieces[i].fragment()) {
      words += (before == ' ') & (c != ' ');
      before = c;
    }
  }
  return words;
}

void composeSentence(PhraseStore& store, RandomSource& random, FlowWriter& flow, Console& console,
                     std::uint16_t paragraphChance) {
  write(draw(store, random, paragraphChance), random, flow, console);
}

}  // namespace jabberix
