// A full store for the micro-benchmarks of the babble: 6000 phrases of up
// to 78 bytes cut from the made-up prose at word boundaries, as the file
// loader would leave them.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "bench_text.h"
#include "store/phrase_store.h"
#include "support/scripted_platform.h"
#include "support/store_text.h"

namespace jabberix::bench {

inline std::unique_ptr<PhraseStore> fullStore() {
  auto store = std::make_unique<PhraseStore>();
  ScriptedPlatform platform;
  Messages messages(platform);
  std::string text = prose(600 * 1024);
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::size_t at = 0;
  while (!store->full() && at < text.size()) {
    std::size_t end = std::min(text.size(), at + 78);
    std::size_t cut = text.rfind(' ', end);
    if (cut == std::string::npos || cut <= at) cut = end;
    test_support::storeText(*store, text.substr(at, cut - at), messages);
    at = cut + 1;
  }
  return store;
}

}  // namespace jabberix::bench
