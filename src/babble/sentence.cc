#include "babble/sentence.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "babble/fragments.h"
#include "util/strings.h"

namespace jabberix {

std::string_view sentenceEnding(unsigned draw) {
  static constexpr std::array<std::string_view, 13> kEndings = {
      "... ", ". ", ". ", "! ", "? ", ", ", ". ", ". ", ", ", "! ", ", ", ": ", "; "};
  return kEndings[draw % kEndings.size()];
}

namespace {

using PieceBuffer = std::array<char, kTextBound>;

/// The fragment and its tail, one after the other in the buffer. Out of
/// line: inlined, the copies became string instructions that take longer
/// to start than the library's copy takes to finish.
[[gnu::noinline]] std::string_view joinPiece(PieceBuffer& buffer, std::string_view fragment,
                                             std::string_view tail) {
  std::size_t n = std::min(fragment.size(), buffer.size() - tail.size());
  if (n > 0) std::memcpy(buffer.data(), fragment.data(), n);
  if (!tail.empty()) std::memcpy(buffer.data() + n, tail.data(), tail.size());
  return std::string_view(buffer.data(), n + tail.size());
}

}  // namespace

void composeSentence(PhraseStore& store, RandomSource& random, FlowWriter& flow, Console& console,
                     bool isOpening) {
  unsigned fragmentCount = randomBelow(random, 3) == 0 ? randomBelow(random, 8) : randomBelow(random, 4);
  // Each piece is a fragment (at most 80 bytes) and its joiner or ending,
  // put together in one buffer on the stack.
  PieceBuffer buffer;
  auto piece = [&buffer](std::string_view fragment, std::string_view tail) {
    return joinPiece(buffer, fragment, tail);
  };

  std::string_view opening = pickOpeningFragment(store, random);
  std::string_view joiner;
  if (fragmentCount > 0) joiner = randomBelow(random, 3) == 0 ? ", " : " ";
  std::string_view first = piece(opening, joiner);
  if (!opening.empty()) buffer[0] = upperCaseChar(buffer[0]);
  writeFlowing(flow, console, random, isOpening, first);

  std::string_view ending = sentenceEnding(randomBelow(random, 13));
  for (unsigned i = 1; i <= fragmentCount; ++i) {
    std::string_view fragment = pickInnerFragment(store, random);
    writeFlowing(flow, console, random, false, piece(fragment, i == fragmentCount ? ending : " "));
  }
  stirSeed(random, console.platform);
}

}  // namespace jabberix
