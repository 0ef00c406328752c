// One sentence of babble: a capitalised opening fragment, then none to
// seven inner fragments joined by spaces, the last closed by a random
// ending, each piece written through the FlowWriter.
#pragma once

#include <cstdint>
#include <string_view>

#include "babble/random_source.h"
#include "store/phrase_store.h"
#include "terminal/flow_writer.h"

namespace jabberix {

/// Writes one sentence and stirs the seed once at its end. Every piece
/// draws the paragraph odds (one in paragraphChance) just before it is
/// written; the opening piece starts a paragraph when that draw is 0.
void composeSentence(PhraseStore& store, RandomSource& random, FlowWriter& flow, Console& console,
                     std::uint16_t paragraphChance);

}  // namespace jabberix
