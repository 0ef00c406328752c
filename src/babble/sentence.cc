#include "babble/sentence.h"

#include <array>
#include <cstring>

#include "babble/fragments.h"
#include "util/strings.h"

namespace jabberix {

namespace {

// Endings and joiners, each in a row of 8 bytes so that it can be copied in
// that one size.
struct Tail {
  constexpr Tail() = default;
  template <std::size_t N>
  constexpr Tail(const char (&text)[N]) : size(N - 1) {  // implicit, for the tables below
    static_assert(N <= 8);
    for (std::size_t i = 0; i + 1 < N; ++i) bytes[i] = text[i];
  }
  std::array<char, 8> bytes{};
  std::size_t size = 0;
};
constexpr std::array<Tail, 13> kEndings = {"... ", ". ", ". ", "! ", "? ", ", ", ". ",
                                           ". ",   ", ", "! ", ", ", ": ", "; "};
constexpr Tail kCommaJoiner(", ");
constexpr Tail kSpaceJoiner(" ");

/// One piece on the stack: the whole phrase block of its fragment, copied
/// in one size, the tail written over the bytes after the fragment, and
/// room after the piece for the FlowWriter to read ahead of its end.
/// Copies of one size leave nothing to mispredict; those of a length that
/// changes from piece to piece cost more than the rest of the piece.
class PieceBuffer {
 public:
  std::string_view make(const PickedFragment& fragment, const Tail& tail, bool capitalise) {
    std::memcpy(bytes_.data(), fragment.block, kPhraseLength);
    const auto start = static_cast<std::size_t>(fragment.text.data() - fragment.block);
    const std::size_t end = start + fragment.text.size();
    std::memcpy(bytes_.data() + end, tail.bytes.data(), tail.bytes.size());
    if (capitalise && !fragment.text.empty()) bytes_[start] = upperCaseChar(bytes_[start]);
    return {bytes_.data() + start, fragment.text.size() + tail.size};
  }

 private:
  // A piece ends at most kPhraseLength + a tail's bytes in. Not cleared:
  // the bytes read ahead are copied along, never written out, and clearing
  // them took longer than making the piece.
  std::array<char, kPhraseLength + sizeof(Tail::bytes) + kPieceReadAhead> bytes_;
};

}  // namespace

void composeSentence(PhraseStore& store, RandomSource& random, FlowWriter& flow, Console& console,
                     std::uint16_t paragraphChance) {
  unsigned fragmentCount = randomBelow(random, 3) == 0 ? randomBelow(random, 8) : randomBelow(random, 4);
  PieceBuffer buffer;

  PickedFragment opening = pickOpeningFragment(store, random);
  static constexpr Tail kNoTail{};
  const Tail* joiner = &kNoTail;
  if (fragmentCount > 0) joiner = randomBelow(random, 3) == 0 ? &kCommaJoiner : &kSpaceJoiner;
  const PieceStart start = randomBelow(random, paragraphChance) == 0 ? PieceStart::Paragraph : PieceStart::Sentence;
  writeFlowingReadAhead(flow, console, start, buffer.make(opening, *joiner, true));

  const Tail& ending = kEndings[randomBelow(random, 13)];
  for (unsigned i = 1; i <= fragmentCount; ++i) {
    PickedFragment fragment = pickInnerFragment(store, random);
    randomBelow(random, paragraphChance);  // drawn for every piece, used by openings only
    writeFlowingReadAhead(flow, console, PieceStart::Inner,
                          buffer.make(fragment, i == fragmentCount ? ending : kSpaceJoiner, false));
  }
  stirSeed(random, console.platform);
}

}  // namespace jabberix
