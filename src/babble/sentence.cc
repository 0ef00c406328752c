#include "babble/sentence.h"

#include <array>

#include "babble/fragments.h"
#include "babble/piece_buffer.h"

namespace jabberix {

namespace {

constexpr std::array<Tail, 13> kEndings = {"... ", ". ", ". ", "! ", "? ", ", ", ". ",
                                           ". ",   ", ", "! ", ", ", ": ", "; "};
constexpr Tail kCommaJoiner(", ");
constexpr Tail kSpaceJoiner(" ");
constexpr Tail kNoTail{};

}  // namespace

void composeSentence(PhraseStore& store, RandomSource& random, FlowWriter& flow, Console& console,
                     std::uint16_t paragraphChance) {
  unsigned fragmentCount = randomBelow(random, 3) == 0 ? randomBelow(random, 8) : randomBelow(random, 4);
  PieceBuffer buffer;

  PickedFragment opening = pickOpeningFragment(store, random);
  const Tail* joiner = &kNoTail;
  if (fragmentCount > 0) joiner = randomBelow(random, 3) == 0 ? &kCommaJoiner : &kSpaceJoiner;
  const PieceStart start = randomBelow(random, paragraphChance) == 0 ? PieceStart::Paragraph : PieceStart::Sentence;
  writeFlowing(flow, console, start, buffer.make(opening, *joiner, true));

  const Tail& ending = kEndings[randomBelow(random, kEndings.size())];
  for (unsigned i = 1; i <= fragmentCount; ++i) {
    PickedFragment fragment = pickInnerFragment(store, random);
    randomBelow(random, paragraphChance);  // drawn for every piece, used by openings only
    writeFlowing(flow, console, PieceStart::Inner, buffer.make(fragment, i == fragmentCount ? ending : kSpaceJoiner, false));
  }
  stirSeed(random, console.platform);
}

}  // namespace jabberix
