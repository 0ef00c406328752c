#include "store/standard_input.h"

#include "util/strings.h"

namespace jabberix {

void loadStandardInput(SourceLoad& load) {
  TextReader& in = load.platform.standardInput();
  PhraseStore& store = load.store;
  std::string sentence;
  std::uint32_t lineNumber = 0;
  while (!in.atEnd()) {
    std::string line(trim(in.readLine(kTextBound)));
    ++lineNumber;
    if (line.size() < kTextBound) line.push_back(' ');
    bool storing = true;
    for (char c : line) {
      if (!isSentenceMark(c)) {
        if (sentence.size() < kTextBound) sentence.push_back(c);
      } else if (!sentence.empty() && !store.appendPhrase(sentence)) {
        storing = false;
        break;
      }
    }
    if (!storing) {
      // Nothing more can be stored in this call: pass over the rest.
      tellPassedOver(load, "", lineNumber);
      in.skipToEnd();
      break;
    }
  }
  if (store.count() > 0 && store.text(store.count()).size() <= 2) store.dropLastPhrase();
  ++load.sourceFileCount;
}

}  // namespace jabberix
