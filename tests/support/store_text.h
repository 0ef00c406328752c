// Storing a text as the source-file loader stores one, for the tests,
// fuzzers and benchmarks that have a text and no loader's buffer.
#pragma once

#include <string>
#include <string_view>

#include "store/phrase_store.h"

namespace jabberix::test_support {

/// PhraseStore::storeFromBuffer() of the text, from a copy of it followed
/// by the bytes a copy from the buffer may read. True when it was stored.
inline bool storeText(PhraseStore& store, std::string_view text, Messages& messages) {
  std::string buffer(text);
  buffer.append(kPhraseLength, '\0');
  return store.storeFromBuffer(std::string_view(buffer).substr(0, text.size()), messages);
}

}  // namespace jabberix::test_support
