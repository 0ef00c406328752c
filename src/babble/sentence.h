// One sentence of babble: a capitalised opening fragment, then none to
// seven inner fragments joined by spaces, the last closed by a random
// ending, each piece written through the FlowWriter.
#pragma once

#include <string_view>

#include "babble/random_source.h"
#include "store/phrase_store.h"
#include "terminal/flow_writer.h"

namespace jabberix {

/// The ending for a draw of randomBelow(13).
std::string_view sentenceEnding(unsigned draw);

/// Writes one sentence and stirs the seed once at its end.
void composeSentence(PhraseStore& store, RandomSource& random, FlowWriter& flow, Console& console,
                     bool isOpening);

}  // namespace jabberix
