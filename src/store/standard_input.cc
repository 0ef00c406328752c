#include "store/standard_input.h"

#include <algorithm>
#include <string_view>

#include "util/strings.h"

namespace jabberix {

namespace {

/// The first sentence mark in the line at `from` or later, or the line's
/// size.
std::size_t nextMark(std::string_view line, std::size_t from) {
  while (from < line.size() && !isSentenceMark(line[from])) ++from;
  return from;
}

/// Bytes on the sentence; those beyond the bound are lost.
void takeInto(std::string& sentence, std::string_view bytes) {
  sentence.append(bytes.data(), std::min(bytes.size(), kTextBound - sentence.size()));
}

}  // namespace

void loadStandardInput(SourceLoad& load) {
  TextReader& in = load.platform.standardInput();
  PhraseStore& store = load.store;
  std::string sentence;
  sentence.reserve(kTextBound);
  std::uint32_t lineNumber = 0;
  std::uint64_t cutLines = 0;
  while (!in.atEnd()) {
    // A line, trimmed, with a space after it when it is shorter than the
    // bound: the text between two marks is one sentence, and the run up to
    // the next mark goes on the sentence at once.
    const std::string_view line = trim(in.nextLine(kTextBound));
    ++lineNumber;
    if (in.lastLineCut()) ++cutLines;
    bool storing = true;
    std::size_t at = 0;
    for (;;) {
      const std::size_t mark = nextMark(line, at);
      takeInto(sentence, line.substr(at, mark - at));
      if (mark == line.size()) break;
      if (!sentence.empty() && !store.appendPhrase(sentence)) {
        storing = false;
        break;
      }
      at = mark + 1;
    }
    if (storing && line.size() < kTextBound) takeInto(sentence, " ");
    if (!storing) {
      // Nothing more can be stored in this call: pass over the rest.
      tellPassedOver(load, "", lineNumber);
      in.skipToEnd();
      break;
    }
  }
  tellCutLines(load, "", cutLines);
  if (store.count() > 0 && store.text(store.count()).size() <= 2) store.dropLastPhrase();
  ++load.sourceFileCount;
}

}  // namespace jabberix
