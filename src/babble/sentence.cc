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
/// The most inner fragments a sentence has.
constexpr unsigned kMaxInner = 7;

}  // namespace

void composeSentence(PhraseStore& store, RandomSource& random, FlowWriter& flow, Console& console,
                     std::uint16_t paragraphChance) {
  // The draws in the order the rules make them (writing a piece draws
  // nothing), then the pieces.
  const unsigned fragmentCount = randomBelow(random, 3) == 0 ? randomBelow(random, 8) : randomBelow(random, 4);
  std::array<PickedFragment, kMaxInner + 1> fragments;
  fragments[0] = pickOpeningFragment(store, random);
  // The joiner is drawn only when an inner fragment follows the opening.
  const Tail* joiner = &kNoTail;
  if (fragmentCount > 0) joiner = randomBelow(random, 3) == 0 ? &kCommaJoiner : &kSpaceJoiner;
  const PieceStart start = randomBelow(random, paragraphChance) == 0 ? PieceStart::Paragraph : PieceStart::Sentence;
  // Drawn in every sentence, also when no inner fragment takes it.
  const Tail& ending = kEndings[randomBelow(random, kEndings.size())];
  for (unsigned i = 1; i <= fragmentCount; ++i) {
    fragments[i] = pickInnerFragment(store, random);
    // Every piece draws the paragraph odds; only the opening's are used.
    randomBelow(random, paragraphChance);
  }
  std::array<PieceView, kMaxSentencePieces> pieces;
  static_assert(kMaxInner + 1 <= kMaxSentencePieces, "a sentence's pieces go to the writer together");
  pieces[0] = makePiece(fragments[0], *joiner, true);
  for (unsigned i = 1; i <= fragmentCount; ++i)
    pieces[i] = makePiece(fragments[i], i == fragmentCount ? ending : kSpaceJoiner, false);
  writeSentence(flow, console, start, std::span<const PieceView>(pieces.data(), fragmentCount + 1));
  stirSeed(random, console.platform);
}

}  // namespace jabberix
