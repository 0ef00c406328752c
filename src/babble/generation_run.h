// The babble run: the status block, then sentences until the budget (of
// lines, words, sentences or paragraphs) is spent, then a last line end and
// the colour reset.
#pragma once

#include <cstdint>

#include "babble/babble_settings.h"
#include "babble/random_source.h"
#include "store/phrase_store.h"
#include "terminal/flow_writer.h"

namespace jabberix {

/// memoryBaseline: the free heap before the first phrase block was taken.
void runBabble(PhraseStore& store, RandomSource& random, FlowWriter& flow, Console& console,
               const BabbleSettings& settings, std::uint32_t memoryBaseline);

}  // namespace jabberix
