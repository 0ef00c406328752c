// The FlowWriter writes the babble: it word-wraps the pieces of each
// sentence before the wrapping column, indents every line, starts random
// paragraphs before sentence openings, counts the line ends it writes and
// stops for a key every so many lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
  /// Spaces written at the start of every line, at most kMaxIndent.
  std::string indentText;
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

/// Bytes after the end of every piece that the FlowWriter may read: its
/// chunks go out in copies of a fixed size (Output::writeReadAhead).
inline constexpr std::size_t kPieceReadAhead = Output::kReadAhead;
/// The longest piece: a fragment of a phrase and its tail are shorter.
inline constexpr std::size_t kMaxPieceLength = 128;

class PieceBuffer;

/// The text of one piece, at most kMaxPieceLength bytes, with
/// kPieceReadAhead readable bytes after its end. Only the piece builder (PieceBuffer, babble/piece_buffer.h) makes
/// one: the type carries its promise that the bytes are there.
class PieceText {
 public:
  std::string_view text() const { return text_; }

 private:
  friend class PieceBuffer;
  explicit PieceText(std::string_view text) : text_(text) {}
  std::string_view text_;
};

/// Writes one piece: its colour code, a paragraph break or the first-line
/// indent when it opens a sentence, its chunks wrapped at the column, and
/// the closing space.
void writeFlowing(FlowWriter& flow, Console& console, PieceStart start, PieceText piece);

/// After each counted line end: every pauseEvery lines, the pause prompt;
/// Esc, 'Q' or 'q' there spend the whole line budget.
void checkPause(FlowWriter& flow, Console& console);

}  // namespace jabberix
