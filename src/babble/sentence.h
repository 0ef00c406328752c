// One sentence of babble: a capitalised opening fragment, then none to
// seven inner fragments joined by spaces, the last closed by a random
// ending, each piece written through the FlowWriter.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "babble/pieces.h"
#include "babble/random_source.h"
#include "store/phrase_store.h"
#include "terminal/flow_writer.h"

namespace jabberix {

/// The most inner fragments a sentence has.
inline constexpr unsigned kMaxInner = 7;

/// A sentence whose numbers are drawn and whose pieces are cut, not
/// written yet.
struct DrawnSentence {
  /// The opening, then the inner fragments, each with its tail.
  std::array<PieceView, kMaxInner + 1> pieces;
  unsigned innerCount = 0;
  PieceStart start = PieceStart::Sentence;
};

/// Draws every number of one sentence in the order the rules make them.
/// Every piece draws the paragraph odds (one in paragraphChance); the
/// opening piece starts a paragraph when its draw is 0.
DrawnSentence drawSentence(PhraseStore& store, RandomSource& random, std::uint16_t paragraphChance);

/// Writes a drawn sentence and stirs the seed once at its end.
void writeDrawnSentence(const DrawnSentence& sentence, RandomSource& random, FlowWriter& flow, Console& console);

/// The words of a sentence's fragments: runs of bytes other than the space.
std::uint32_t wordsIn(const DrawnSentence& sentence);

/// Draws and writes one sentence, and stirs the seed once at its end.
void composeSentence(PhraseStore& store, RandomSource& random, FlowWriter& flow, Console& console,
                     std::uint16_t paragraphChance);

}  // namespace jabberix
