#include "terminal/flow_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "terminal/colour.h"
#include "util/strings.h"
#include "util/utf8.h"

namespace jabberix {

namespace {

/// Counts n more line ends; the count stops at the largest 32-bit value.
void countLines(FlowWriter& flow, std::uint32_t n) {
  flow.linesWritten = static_cast<std::int32_t>(
      std::min<std::int64_t>(std::int64_t{flow.linesWritten} + n, std::numeric_limits<std::int32_t>::max()));
}

/// A line end, counted against the budget, then the pause check.
void countedLineEnd(FlowWriter& flow, Console& console) {
  console.out.lineEnd();
  countLines(flow, 1);
  if (console.settings.pauseEvery != 0) checkPause(flow, console);
}

/// The spaces among the 64 bytes at `at`, one bit a byte, the first byte's
/// the lowest. The byte-by-byte form is the rule; on a machine with SSE2
/// (every x86-64) sixteen bytes are compared at a time.
inline std::uint64_t spacesIn64(const char* at) {
  std::uint64_t bits = 0;
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  for (unsigned i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
    bits |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, space)))} << (16 * i);
  }
#else
  for (unsigned i = 0; i < 64; ++i) bits |= std::uint64_t{at[i] == ' '} << i;
#endif
  return bits;
}

}  // namespace

void checkPause(FlowWriter& flow, Console& console) {
  const TerminalSettings& s = console.settings;
  if (s.pauseEvery == 0 || console.plain) return;
  if (flow.linesWritten % static_cast<std::int32_t>(s.pauseEvery) != 0) return;
  if (isQuitKey(pausePrompt(console))) {
    flow.linesWritten = s.lineBudget;
    flow.quit = true;
  }
}

namespace {

/// The indent of a paragraph's first line: the line's own indent and two
/// spaces more.
void paragraphIndent(FlowWriter& flow, Output& out) {
  out.write(flow.indentText);
  out.write("  ");
  flow.column = 3;
}

/// A paragraph break: two counted line ends and the paragraph's indent.
/// Out of line, as is the first-line indent: openSentence() makes its tests
/// at every sentence, the breaks come seldom.
[[gnu::noinline]] void breakParagraph(FlowWriter& flow, Console& console) {
  countedLineEnd(flow, console);
  countedLineEnd(flow, console);
  paragraphIndent(flow, console.out);
}
[[gnu::noinline]] void indentFirstLine(FlowWriter& flow, Console& console) {
  flow.firstLineDone = true;
  paragraphIndent(flow, console.out);
}
/// Before a sentence's opening piece: a paragraph break (not at the start
/// of the run, nor right after a wrap), and the run's first-line indent.
/// Inline, for the writer's two uses.
inline void openSentence(FlowWriter& flow, Console& console, PieceStart start) {
  if (opensParagraph(flow, start)) breakParagraph(flow, console);
  if (flow.linesWritten == 0 && !flow.firstLineDone) [[unlikely]]
    indentFirstLine(flow, console);
}

/// The wrap rule: the piece's chunks, each wrapped to a new line when it
/// would end at the wrapping column or beyond, then the closing space. A
/// chunk is a byte and the non-spaces after it; a final space is left to
/// the closing space, unless it is the whole piece.
void writeChunks(FlowWriter& flow, Console& console, std::string_view text) {
  const std::uint16_t maxColumn = console.settings.maxColumn;
  Output& out = console.out;
  const std::size_t end = text.size() > 1 && text.back() == ' ' ? text.size() - 1 : text.size();
  for (std::size_t pos = 0; pos < end;) {
    std::size_t next = pos + 1;
    while (next < end && text[next] != ' ') ++next;
    if (flow.column + (next - pos) >= maxColumn) {
      countedLineEnd(flow, console);
      flow.column = 1;
      out.write(flow.indentText);
    }
    // Only a chunk's first byte can be a space; it is skipped at column 1,
    // right after a wrap, and counted all the same.
    const std::size_t from = text[pos] == ' ' && flow.column == 1 ? pos + 1 : pos;
    out.write(text.substr(from, next - from));
    flow.column += static_cast<std::uint32_t>(next - pos);
    pos = next;
  }
  out.put(' ');
  ++flow.column;
}

/// The bytes of a piece from offset `from` (at most its length) on at `to`,
/// which has room for kMaxPieceLength bytes: the fragment, capitalised
/// where the piece says, and the tail, written in copies of fixed sizes, so
/// that bytes after the piece's end (up to kMaxPieceLength) are written
/// too.
inline void copyPiece(const PieceView& piece, char* to, std::size_t from = 0) {
  static_assert(kMaxFragmentLength <= 2 * kPieceReadAhead, "a fragment goes out in at most two copies");
  static_assert(2 * kPieceReadAhead <= kMaxPieceLength, "every copy stays in the room");
  const std::string_view fragment = piece.fragment();
  std::size_t tailFrom = 0;
  if (from <= fragment.size()) [[likely]] {
    std::memcpy(to, fragment.data() + from, kPieceReadAhead);
    if (fragment.size() - from > kPieceReadAhead) [[unlikely]]
      std::memcpy(to + kPieceReadAhead, fragment.data() + from + kPieceReadAhead, kPieceReadAhead);
    // The capital, from the whole piece's first byte.
    const char first = fragment.data()[from];
    to[0] = static_cast<char>(first - 32 * ((from == 0) & piece.capital() & (first >= 'a') & (first <= 'z')));
    to += fragment.size() - from;
  } else {
    tailFrom = from - fragment.size();
  }
  std::memcpy(to, piece.tail().data() + tailFrom, kTailReadAhead);
}

/// A character's display columns, looked up once a run for each
/// character of the first plane.
std::uint32_t columnsOf(FlowWriter& flow, char32_t code) {
  if (code > 0xFFFF) return unicodeColumns(code);
  if (flow.columnMemo.empty()) flow.columnMemo.assign(0x10000, FlowWriter::kUnknownColumns);
  std::uint8_t& known = flow.columnMemo[code];
  if (known == FlowWriter::kUnknownColumns) known = static_cast<std::uint8_t>(unicodeColumns(code));
  return known;
}

/// The chunk loop of writeChunks() for UTF-8 text, one chunk at a time: a
/// chunk is a character and the non-spaces after it, and its length is its
/// display columns.
void writeChunksUtf8(FlowWriter& flow, Console& console, std::string_view text) {
  const std::uint16_t maxColumn = console.settings.maxColumn;
  Output& out = console.out;
  for (std::size_t pos = 0; pos + 1 < text.size() || (pos == 0 && !text.empty());) {
    // The chunk's end and its columns, in one pass over its bytes.
    std::size_t end = pos;
    std::uint32_t length = 0;
    do {
      if (static_cast<unsigned char>(text[end]) < 0x80) {
        ++length;
        ++end;
      } else {
        const Utf8Char c = utf8CharAt(text, end);
        length += c.wellFormed ? columnsOf(flow, c.code) : 1;
        end += c.size;
      }
    } while (end < text.size() && text[end] != ' ');
    if (flow.column + length >= maxColumn) {
      countedLineEnd(flow, console);
      flow.column = 1;
      out.write(flow.indentText);
    }
    // A chunk's leading space is skipped at column 1 and counted all the same.
    const std::size_t from = (text[pos] == ' ' && flow.column == 1) ? pos + 1 : pos;
    out.write(text.substr(from, end - from));
    flow.column += length;
    pos = end;
  }
  out.put(' ');
  ++flow.column;
}

/// A piece of UTF-8 text through its chunk loop: the fragment, its first
/// character upper-cased by its simple mapping when the piece is
/// capitalised, and the tail.
[[gnu::noinline]] void writeWrappingUtf8(FlowWriter& flow, Console& console, const PieceView& piece) {
  const std::string_view fragment = piece.fragment();
  // Room for a capital longer than its small letter.
  char text[kMaxPieceLength + 4];
  std::size_t size = 0;
  std::size_t rest = 0;
  if (piece.capital() && !fragment.empty()) {
    const Utf8Char first = utf8CharAt(fragment, 0);
    if (first.wellFormed) {
      size = encodeUtf8(unicodeUpper(first.code), text);
      rest = first.size;
    }
  }
  std::memcpy(text + size, fragment.data() + rest, fragment.size() - rest);
  size += fragment.size() - rest;
  std::memcpy(text + size, piece.tail().data(), piece.tail().size());
  size += piece.tail().size();
  writeChunksUtf8(flow, console, std::string_view(text, size));
}

/// The piece through the chunk loop, from a copy of its bytes.
[[gnu::noinline]] void writeWrapping(FlowWriter& flow, Console& console, const PieceView& piece) {
  char text[kMaxPieceLength];
  copyPiece(piece, text);
  writeChunks(flow, console, std::string_view(text, piece.size()));
}

/// A line break inside a sentence at `to`: the line end and the indent.
inline char* lineBreak(char* to, const std::string& indent) {
  std::memcpy(to, "\r\n", 2);
  if (!indent.empty()) std::memcpy(to + 2, indent.data(), indent.size());
  return to + 2 + indent.size();
}

/// The pieces that wrap take the chunk loop's way in bit operations when
/// they are shorter than this: their spaces fit one word.
constexpr std::size_t kShortPiece = 64;
static_assert(kMaxPiecesAtOnce * (kShortPiece + kShortPiece * (2 + kMaxIndent)) + kMaxPieceLength <=
                  Output::kBlockSize,
              "a sentence's short pieces and their line breaks fit the output's room");

/// The spaces among the bytes of a piece shorter than kShortPiece, one bit
/// a byte, read where the piece comes from, and bit `covered` for the
/// closing space.
inline std::uint64_t pieceSpaces(const PieceView& piece, std::size_t covered) {
  const std::string_view fragment = piece.fragment();
  std::uint64_t tailSpaces = 0;
  for (unsigned i = 0; i < 7; ++i) tailSpaces |= std::uint64_t{piece.tail().data()[i] == ' '} << i;
  // Bits past `covered` may be set: no search goes past that one.
  const std::size_t n = fragment.size();
  return (spacesIn64(fragment.data()) & ((std::uint64_t{1} << n) - 1)) | tailSpaces << n |
         std::uint64_t{1} << covered;
}

/// Where a wrapped piece leaves the output and the column.
struct Wrapped {
  char* to;
  std::uint32_t column;
};

/// A piece of fewer than kShortPiece bytes whose last chunk reaches the
/// wrapping column, at column 2 or beyond, into an output that is no
/// terminal and with no pauses, written at `to` (not counted in);
/// `covered` is its length up to a final space. The chunk loop's rules in
/// the piece's bit mask of spaces: a chunk wraps when its end (the first
/// space at `origin + maxColumn` or beyond, since the column is the
/// distance from `origin`) reaches the wrapping column. It starts at the
/// space before its end, which the line break takes the place of, or at
/// the piece's start; after the break the column is 1 at the chunk's
/// start, and the next chunk may wrap. The piece is copied from where it
/// comes from: whole, and again after each break, over the bytes that the
/// break moved on.
[[gnu::noinline]] Wrapped wrapShortPiece(FlowWriter& flow, std::uint32_t column, std::ptrdiff_t maxColumn,
                                         const PieceView& piece, std::size_t covered, char* to) {
  const std::string& indent = flow.indentText;
  const std::uint64_t spaces = pieceSpaces(piece, covered);
  std::ptrdiff_t origin = -static_cast<std::ptrdiff_t>(column);
  char* base = to;  // where the piece's first byte would go
  std::uint32_t breaks = 0;
  // Chunks end at the spaces after the first byte, and at the closing one.
  const std::uint64_t chunkEnds = spaces & ~std::uint64_t{1};
  std::ptrdiff_t at = std::max<std::ptrdiff_t>(0, origin + maxColumn);
  copyPiece(piece, base);
  // The first chunk end at `at` or after is at most the closing space.
  // With no space before it, the break comes before the piece (only the
  // first can: every later chunk starts at a space of the piece) and skips
  // nothing: the same steps with `place` 0, and no branch between the two.
  do {
    const auto end = static_cast<std::size_t>(std::countr_zero(chunkEnds & (~std::uint64_t{0} << at)));
    const std::uint64_t earlier = spaces & ((std::uint64_t{1} << end) - 1);
    const std::size_t skip = earlier != 0;
    const std::size_t place = 63 - static_cast<std::size_t>(std::countl_zero(earlier | 1));
    char* after = lineBreak(base + place, indent);
    copyPiece(piece, after, place + skip);
    base = after - (place + skip);
    ++breaks;
    origin = static_cast<std::ptrdiff_t>(place) - 1;
    at = std::max<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(end) + 1, origin + maxColumn);
  } while (at <= static_cast<std::ptrdiff_t>(covered));
  base[covered] = ' ';
  countLines(flow, breaks);
  return {base + covered + 1, static_cast<std::uint32_t>(static_cast<std::ptrdiff_t>(covered) + 1 - origin)};
}

/// The pieces, the first at `start` and the rest inside the sentence, after
/// any colour code (at most kMaxPiecesAtOnce, not with plain lines on).
void writePieces(FlowWriter& flow, Console& console, PieceStart start, std::span<const PieceView> pieces) {
  const TerminalSettings& s = console.settings;
  Output& out = console.out;
  // Line ends that a terminal sees at once, or that may pause, take the
  // ways that write them one by one.
  const bool direct = !out.terminal() && s.pauseEvery == 0 && flow.indentText.size() <= kMaxIndent;
  if (start != PieceStart::Inner) openSentence(flow, console, start);
  // The pieces that end before the wrapping column (the chunk loop would
  // wrap none of their chunks) go out one after the other at the output's
  // cursor, which is moved on once for all of them; the column is kept here meanwhile. (A
  // store of a byte might change anything a pointer leads to: the compiler
  // would read everything again after each.)
  static_assert((kMaxPiecesAtOnce + 1) * kMaxPieceLength <= Output::kBlockSize,
                "a sentence's pieces fit the room at the output's cursor");
  const std::uint32_t maxColumn = s.maxColumn;
  std::uint32_t column = flow.column;
  char* begin = out.cursor();
  char* to = begin;
  for (const PieceView& piece : pieces) {
    // The piece's length up to a final space, where the closing space goes,
    // from the tail when there is one.
    const std::string_view fragment = piece.fragment(), tail = piece.tail();
    const std::size_t size = piece.size();
    std::size_t covered = size - (!tail.empty() && tail.back() == ' ');
    if (tail.empty() && covered > 1 && fragment.back() == ' ') [[unlikely]]
      covered = size - 1;
    // Columns 0 and 1 take the chunk loop (a space one byte on, or a first
    // one, would be skipped), and so do the empty piece and a lone space
    // (covered is 0, not 1).
    if (column > 1 && covered != 0) [[likely]] {
      if (column + covered < maxColumn) {
        copyPiece(piece, to);
        to[covered] = ' ';
        to += covered + 1;
        column += static_cast<std::uint32_t>(covered) + 1;
        continue;
      }
      if (direct && size < kShortPiece) {
        const Wrapped wrapped = wrapShortPiece(flow, column, maxColumn, piece, covered, to);
        to = wrapped.to;
        column = wrapped.column;
        continue;
      }
    }
    out.commit(static_cast<std::size_t>(to - begin));
    flow.column = column;
    writeWrapping(flow, console, piece);
    column = flow.column;
    begin = to = out.cursor();
  }
  flow.column = column;
  out.commit(static_cast<std::size_t>(to - begin));
}

}  // namespace

void writeFlowing(FlowWriter& flow, Console& console, PieceStart start, const PieceView& piece) {
  const TerminalSettings& s = console.settings;
  setColourRole(console, s.colourScheme == 1 ? kRoleBabble : kRoleBabbleAlt, s.terminalMode);
  // With plain lines the output holds the spaces that may end a line,
  // which a copy to its cursor would pass by: the chunk loop alone. UTF-8
  // text takes its own chunk loop, which counts display columns.
  if (console.plain || console.utf8) {
    if (start != PieceStart::Inner) openSentence(flow, console, start);
    if (console.utf8)
      writeWrappingUtf8(flow, console, piece);
    else
      writeWrapping(flow, console, piece);
    return;
  }
  writePieces(flow, console, start, std::span<const PieceView>(&piece, 1));
}

void writeSentence(FlowWriter& flow, Console& console, PieceStart start, std::span<const PieceView> pieces) {
  // With colours on, every piece has its colour code before it. (More
  // pieces than a sentence has would not fit the room at the cursor.)
  const TerminalSettings& s = console.settings;
  if (s.coloursOn || console.plain || console.utf8 || pieces.size() > kMaxPiecesAtOnce) [[unlikely]] {
    for (const PieceView& piece : pieces) {
      writeFlowing(flow, console, start, piece);
      start = PieceStart::Inner;
    }
    return;
  }
  // setColourRole() with colours off: only the role is recorded.
  console.currentRole = s.colourScheme == 1 ? kRoleBabble : kRoleBabbleAlt;
  writePieces(flow, console, start, pieces);
}

}  // namespace jabberix
