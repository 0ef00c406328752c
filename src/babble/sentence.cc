#include "babble/sentence.h"

#include <array>
#include <string>

#include "babble/fragments.h"
#include "util/strings.h"

namespace jabberix {

std::string_view sentenceEnding(unsigned draw) {
  static constexpr std::array<std::string_view, 13> kEndings = {
      "... ", ". ", ". ", "! ", "? ", ", ", ". ", ". ", ", ", "! ", ", ", ": ", "; "};
  return kEndings[draw % kEndings.size()];
}

void composeSentence(PhraseStore& store, RandomSource& random, FlowWriter& flow, Console& console,
                     bool isOpening) {
  unsigned fragmentCount = randomBelow(random, 3) == 0 ? randomBelow(random, 8) : randomBelow(random, 4);
  std::string piece = capitaliseFirst(openingFragment(store, random));
  if (fragmentCount > 0) piece += randomBelow(random, 3) == 0 ? ", " : " ";
  writeFlowing(flow, console, random, isOpening, piece);

  std::string_view ending = sentenceEnding(randomBelow(random, 13));
  for (unsigned i = 1; i <= fragmentCount; ++i) {
    piece = innerFragment(store, random);
    piece += i == fragmentCount ? ending : std::string_view(" ");
    writeFlowing(flow, console, random, false, piece);
  }
  stirSeed(random, console.platform);
}

}  // namespace jabberix
