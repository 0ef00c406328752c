// Standard input as a source: read to its end and cut at the sentence
// marks '.', ';', '!' and '?', each sentence one phrase.
#pragma once

#include "store/source_files.h"

namespace jabberix {

inline bool isSentenceMark(char c) { return c == '.' || c == ';' || c == '!' || c == '?'; }

/// Stores every sentence of standard input, drops the text after the last
/// mark, drops a last phrase of two bytes or fewer, and counts one source.
void loadStandardInput(SourceLoad& load);

}  // namespace jabberix
