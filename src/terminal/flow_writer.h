// The FlowWriter writes the babble: it word-wraps the pieces of each
// sentence before the wrapping column, indents every line, starts random
// paragraphs before sentence openings, counts the line ends it writes and
// stops for a key every so many lines.
#pragma once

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
  /// met so far, as the Unicode data gives them (kUnknownColumns for one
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

/// The longest fragment: a phrase is shorter.
inline constexpr std::size_t kMaxFragmentLength = 120;
/// Readable bytes after the end of every fragment, and after every tail:
/// the writer copies a piece in copies of fixed sizes.
inline constexpr std::size_t kPieceReadAhead = 64;
inline constexpr std::size_t kTailReadAhead = 8;
/// The longest piece, a fragment and its tail, and the room copyPiece()
/// writes in.
inline constexpr std::size_t kMaxPieceLength = kMaxFragmentLength + kTailReadAhead;

/// One piece as the writer takes it: a fragment of at most
/// kMaxFragmentLength bytes, its first byte upper-cased when capital() is
/// set, then a tail of at most 7. A piece is copied in fixed sizes straight
/// from where its parts lie, never read back from a buffer it has just been
/// written to (a load that straddles recent stores waits for them), so its
/// maker promises kPieceReadAhead readable bytes after the fragment's end
/// and kTailReadAhead after the tail's. Two pointers and two lengths of a
/// byte: twice that size, as two string views, slows a whole babble by a
/// tenth. A default one is none, for arrays filled before they are read.
class PieceView {
 public:
  PieceView() = default;
  PieceView(std::string_view fragment, std::string_view tail, bool capital)
      : fragment_(fragment.data()),
        tail_(tail.data()),
        fragmentSize_(static_cast<std::uint8_t>(fragment.size())),
        tailSize_(static_cast<std::uint8_t>(tail.size())),
        capital_(capital) {}
  std::string_view fragment() const { return {fragment_, fragmentSize_}; }
  std::string_view tail() const { return {tail_, tailSize_}; }
  bool capital() const { return capital_; }
  std::size_t size() const { return std::size_t{fragmentSize_} + tailSize_; }

 private:
  const char* fragment_;
  const char* tail_;
  std::uint8_t fragmentSize_;
  std::uint8_t tailSize_;
  bool capital_;
};

/// Writes one piece: its colour code, a paragraph break or the first-line
/// indent when it opens a sentence, its chunks wrapped at the column, and
/// the closing space.
void writeFlowing(FlowWriter& flow, Console& console, PieceStart start, const PieceView& piece);

/// The most pieces writeSentence() writes at once at the output's cursor;
/// more go one by one.
inline constexpr std::size_t kMaxPiecesAtOnce = 8;

/// Writes a sentence's pieces, the opening first (at `start`) and the rest
/// inside it, byte for byte as writeFlowing() writes them one by one. The
/// pieces that end before the wrapping column are copied one after the
/// other and counted in once; a short piece that wraps, into an output that
/// is no terminal and with no pauses, is wrapped in a bit mask of its
/// spaces.
void writeSentence(FlowWriter& flow, Console& console, PieceStart start, std::span<const PieceView> pieces);

/// After each counted line end: every pauseEvery lines, the pause prompt;
/// Esc, 'Q' or 'q' there spend the whole line budget and set quit.
void checkPause(FlowWriter& flow, Console& console);

/// Whether a sentence's opening piece at `start` breaks a paragraph before
/// it: not at the start of the run, nor right after a wrap.
inline bool opensParagraph(const FlowWriter& flow, PieceStart start) {
  return start == PieceStart::Paragraph && flow.linesWritten != 0 && flow.column != 1;
}

}  // namespace jabberix
