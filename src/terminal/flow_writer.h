// The FlowWriter writes the babble: it word-wraps the pieces of each
// sentence before the wrapping column, indents every line, starts random
// paragraphs before sentence openings, counts the line ends it writes and
// stops for a key every so many lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/console.h"

namespace jabberix {

struct FlowWriter {
  /// Position on the current line after the indent text: 0 before the first
  /// piece, 3 after a paragraph indent, 1 after a wrap. Wide, so that no
  /// wrapping column can make it wrap around.
  std::uint32_t column = 0;
  /// Line ends written in this run; stops at the largest 32-bit value.
  std::int32_t linesWritten = 0;
  bool firstLineDone = false;
  /// Esc or Q at a pause: the babble ends after this sentence.
  bool quit = false;
  /// Spaces written at the start of every line, at most kMaxIndent.
  std::string indentText;
  /// With --utf8: the display columns of the characters of the first plane
  /// met so far, as the Unicode library gives them (kUnknownColumns for one
  /// not met yet), made at the first wrap of UTF-8 text.
  std::vector<std::uint8_t> columnMemo;
  static constexpr std::uint8_t kUnknownColumns = 0xFF;
};

/// The widest indent a line is given, whatever /SP asks for.
inline constexpr std::size_t kMaxIndent = 80;

/// Where a piece stands in the babble. The composer draws the paragraph
/// odds for every piece; a sentence's opening piece whose draw came up
/// starts a paragraph.
enum class PieceStart : std::uint8_t {
  Inner,      ///< inside a sentence
  Sentence,   ///< opens a sentence
  Paragraph,  ///< opens a sentence and, where the page allows, a paragraph
};

/// A joiner or an ending: at most 7 bytes, none of them NUL.
struct Tail {
  constexpr Tail() = default;
  template <std::size_t N>
  constexpr Tail(const char (&text)[N]) : size(N - 1) {  // implicit, for tables of tails
    static_assert(N <= 8, "a tail has at most 7 bytes");
    for (std::size_t i = 0; i + 1 < N; ++i) {
      if (text[i] == '\0') throw "a tail has no NUL byte";  // in a constant, an error at compile time
      bytes[i] = text[i];
      bits |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    }
    covers = size != 0 && text[size - 1] == ' ' ? size - 1 : size;
  }
  std::array<char, 8> bytes{};
  std::size_t size = 0;
  /// The bytes one to a byte, the first in the lowest: zero after the last.
  std::uint64_t bits = 0;
  /// The bytes before a final space, which the closing space after a piece
  /// takes the place of.
  std::size_t covers = 0;
};

/// Bytes after the end of every fragment that the FlowWriter may read: a
/// piece goes out in copies of a fixed size.
inline constexpr std::size_t kPieceReadAhead = 64;
/// The longest fragment: a phrase is shorter.
inline constexpr std::size_t kMaxFragmentLength = 120;
/// The longest piece, a fragment and its tail, and the room copyPiece()
/// writes in.
inline constexpr std::size_t kMaxPieceLength = kMaxFragmentLength + 8;

class PieceBuffer;

/// One piece of a sentence, in parts that the FlowWriter puts together
/// where it writes them: a fragment of at most kMaxFragmentLength bytes
/// with kPieceReadAhead readable bytes after its end, its first byte
/// upper-cased when the piece is capitalised, and then a tail. Copied
/// straight from the store into the output, a piece is never read back
/// from a buffer it has just been written to (a load that straddles recent
/// stores waits for them). The tail is kept by reference: the writer reads
/// its length and what it covers from it instead of working them out.
/// Only the piece builder (PieceBuffer, babble/piece_buffer.h) makes one:
/// the type carries its promise that the bytes are there.
class PieceText {
 public:
  /// The empty piece: no fragment (read from a block of zeros) and no tail.
  constexpr PieceText() : fragment_(kNoFragment), tail_(&kNoTail) {}
  std::string_view fragment() const { return {fragment_, size_}; }
  bool capitalised() const { return capitalise_; }
  const Tail& tail() const { return *tail_; }
  std::size_t size() const { return size_ + tail_->size; }

 private:
  friend class PieceBuffer;
  static constexpr char kNoFragment[kPieceReadAhead] = {};
  static constexpr Tail kNoTail{};
  static_assert(kMaxFragmentLength < 256, "a fragment's length takes a byte");
  PieceText(std::string_view fragment, const Tail& tail, bool capitalise)
      : fragment_(fragment.data()),
        tail_(&tail),
        size_(static_cast<std::uint8_t>(fragment.size())),
        capitalise_(capitalise) {}
  const char* fragment_;
  const Tail* tail_;
  std::uint8_t size_ = 0;  ///< the fragment's length
  bool capitalise_ = false;
};

/// Writes one piece: its colour code, a paragraph break or the first-line
/// indent when it opens a sentence, its chunks wrapped at the column, and
/// the closing space.
void writeFlowing(FlowWriter& flow, Console& console, PieceStart start, const PieceText& piece);

/// The most pieces a sentence has: its opening and up to seven more.
inline constexpr std::size_t kMaxSentencePieces = 8;

/// Writes a sentence's pieces, the opening first (at `start`) and the rest
/// inside it, byte for byte as writeFlowing() writes them one by one. The
/// pieces that end before the wrapping column are copied one after the
/// other and counted in once; a short piece that wraps, into an output that
/// is no terminal and with no pauses, is wrapped in a bit mask of its
/// spaces. At most kMaxSentencePieces pieces.
void writeSentence(FlowWriter& flow, Console& console, PieceStart start, std::span<const PieceText> pieces);

/// After each counted line end: every pauseEvery lines, the pause prompt;
/// Esc, 'Q' or 'q' there spend the whole line budget and set quit.
void checkPause(FlowWriter& flow, Console& console);

/// Whether a sentence's opening piece at `start` breaks a paragraph before
/// it: not at the start of the run, nor right after a wrap.
inline bool opensParagraph(const FlowWriter& flow, PieceStart start) {
  return start == PieceStart::Paragraph && flow.linesWritten != 0 && flow.column != 1;
}

}  // namespace jabberix
