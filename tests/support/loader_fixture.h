// The records a loader works on, in a test of their own: a scripted
// platform, the settings, a store (empty, or with the two built-in phrases)
// and the source count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/scripted_platform.h"
#include "store/phrase_store.h"
#include "store/source_files.h"

namespace jabberix::test_support {

inline constexpr const char* kBuiltInOne = "Daro, blab, this is simply the sample phrase for Jabberix";
inline constexpr const char* kBuiltInTwo = "Jabberix is the bumbling, babbling sibling to Brisk-Blurbs";

struct LoaderFixture {
  explicit LoaderFixture(std::string standardInput = "", std::uint32_t heap = NotionalHeap::kDefaultSize)
      : platform(0, std::move(standardInput)), store(heap) {}
  LoaderFixture(const LoaderFixture&) = delete;
  LoaderFixture& operator=(const LoaderFixture&) = delete;

  void putBuiltIns() {
    store.putBuiltIn(kBuiltInOne);
    store.putBuiltIn(kBuiltInTwo);
  }

  /// Stores short phrases until the store holds count of them.
  void fillTo(std::uint16_t count) {
    while (store.count() < count) {
      std::string text = "filler " + std::to_string(store.count() + 1);
      if (!store.appendPhrase(text)) break;
    }
  }

  /// The phrases of the store, slot 1 first.
  std::vector<std::string> phrases() const {
    std::vector<std::string> all;
    for (std::uint16_t slot = 1; slot <= store.count(); ++slot) all.emplace_back(store.text(slot));
    return all;
  }

  /// The phrases after the first `from` slots.
  std::vector<std::string> phrasesAfter(std::uint16_t from) const {
    std::vector<std::string> all = phrases();
    all.erase(all.begin(), all.begin() + from);
    return all;
  }

  std::string written() { return platform.written(); }

  ScriptedPlatform platform;
  LoadSettings settings;
  PhraseStore store;
  std::uint16_t sourceFileCount = 0;
  Messages messages{platform};
  SourceLoad load{platform, settings, store, sourceFileCount, messages};
};

/// Lines joined by CR LF, with a line end after the last one.
inline std::string textLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace jabberix::test_support
