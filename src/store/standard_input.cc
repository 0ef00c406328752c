#include "store/standard_input.h"

#include <algorithm>
#include <string_view>

#include "store/source_files.h"
#include "util/strings.h"
#include "util/utf8.h"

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

/// The sentence being gathered from UTF-8 text: bytes beyond the bound are
/// lost from the character that would cross it on, and once that has
/// happened the sentence takes nothing more until it is stored.
struct Utf8Sentence {
  std::string& text;
  bool full = false;
  void take(std::string_view bytes) {
    if (full) return;
    const std::size_t room = kTextBound - text.size();
    const std::size_t n = utf8CutLength(bytes, room);
    text.append(bytes.data(), n);
    full = n < bytes.size() || text.size() == kTextBound;
  }
};

}  // namespace

void loadStandardInput(SourceLoad& load) {
  TextReader& in = load.platform.standardInput();
  PhraseStore& store = load.store;
  std::string sentence;
  sentence.reserve(kTextBound);
  std::uint32_t lineNumber = 0;
  const bool utf8 = load.settings.utf8;
  Utf8Sentence utf8Sentence{sentence};
  std::uint64_t cutLines = 0;
  while (!in.atEnd()) {
    // A line, trimmed, with a space after it when it is shorter than the
    // bound: the text between two marks is one sentence, and the run up to
    // the next mark goes on the sentence at once. A UTF-8 line cut before
    // a character that crossed the bound counts as one of the bound.
    std::string_view line = utf8 ? in.nextLine(kUtf8LineRead) : in.nextLine(kTextBound);
    bool crossed = false;
    bool lineCut = in.lastLineCut();
    if (utf8) {
      const std::string_view cut = cutUtf8Line(line);
      crossed = line.size() > kTextBound && cut.size() < kTextBound;
      lineCut = lineCut || cut.size() < line.size();
      line = cut;
    }
    line = trim(line);
    ++lineNumber;
    if (lineCut) ++cutLines;
    bool storing = true;
    std::size_t at = 0;
    for (;;) {
      const std::size_t mark = nextMark(line, at);
      if (utf8)
        utf8Sentence.take(line.substr(at, mark - at));
      else
        takeInto(sentence, line.substr(at, mark - at));
      if (mark == line.size()) break;
      if (!sentence.empty() && !store.appendPhrase(sentence)) {
        storing = false;
        break;
      }
      utf8Sentence.full = false;
      at = mark + 1;
    }
    if (storing && line.size() < kTextBound && !crossed) {
      if (utf8)
        utf8Sentence.take(" ");
      else
        takeInto(sentence, " ");
    }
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
