// The composer in its plain form: each fragment picked and written in turn,
// one draw after another, through the pickers and PieceBuffer::make(). The
// composer's own sentence (babble/sentence.h) draws everything first and
// builds its pieces inline; its tests and benchmark set it against this.
#pragma once

#include <array>

#include "babble/fragments.h"
#include "babble/piece_buffer.h"
#include "babble/random_source.h"
#include "terminal/flow_writer.h"

namespace jabberix::test_support {

inline void composePlainSentence(PhraseStore& store, RandomSource& random, FlowWriter& flow, Console& console,
                                 std::uint16_t paragraphChance) {
  static constexpr std::array<Tail, 13> kEndings = {"... ", ". ", ". ", "! ", "? ", ", ", ". ",
                                                    ". ",   ", ", "! ", ", ", ": ", "; "};
  static constexpr Tail kCommaJoiner(", ");
  static constexpr Tail kSpaceJoiner(" ");
  static constexpr Tail kNoTail{};
  const unsigned fragmentCount = randomBelow(random, 3) == 0 ? randomBelow(random, 8) : randomBelow(random, 4);
  PieceBuffer buffer;
  const PickedFragment opening = pickOpeningFragment(store, random);
  const Tail* joiner = &kNoTail;
  if (fragmentCount > 0) joiner = randomBelow(random, 3) == 0 ? &kCommaJoiner : &kSpaceJoiner;
  const PieceStart start = randomBelow(random, paragraphChance) == 0 ? PieceStart::Paragraph : PieceStart::Sentence;
  writeFlowing(flow, console, start, buffer.make(opening, *joiner, true));
  const Tail& ending = kEndings[randomBelow(random, kEndings.size())];
  for (unsigned i = 1; i <= fragmentCount; ++i) {
    const PickedFragment fragment = pickInnerFragment(store, random);
    randomBelow(random, paragraphChance);
    writeFlowing(flow, console, PieceStart::Inner, buffer.make(fragment, i == fragmentCount ? ending : kSpaceJoiner, false));
  }
  stirSeed(random, console.platform);
}

}  // namespace jabberix::test_support
