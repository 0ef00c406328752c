// The FlowWriter writes whole runs of chunks at once, and a piece that
// ends before the wrapping column straight from its parts; here it is held
// to the byte-at-a-time reading of its rules on many random pieces and
// settings, the edge columns 0 and 1 and the tiny wrapping columns among
// them.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <random>
#include <string>

#include "support/pieces.h"
#include "support/scripted_platform.h"
#include "terminal/flow_writer.h"

namespace jabberix {
namespace {

struct Reference {
  std::uint32_t column = 0;
  std::int32_t linesWritten = 0;
  bool firstLineDone = false;
  std::string indent;
  std::string out;

  void lineEnd() {
    out += "\r\n";
    ++linesWritten;
  }

  // Colours off and no pauses; one byte at a time, as the rules read.
  void write(const TerminalSettings& s, PieceStart start, std::string_view text) {
    const bool isOpening = start != PieceStart::Inner;
    if (start == PieceStart::Paragraph && linesWritten != 0 && column != 1) {
      lineEnd();
      lineEnd();
      column = 3;
      out += indent + "  ";
    }
    if (linesWritten == 0 && isOpening && !firstLineDone) {
      firstLineDone = true;
      out += indent + "  ";
      column = 3;
    }
    if (!text.empty()) {
      std::size_t pos = 0;
      do {
        std::size_t end = pos + 1;
        while (end < text.size() && text[end] != ' ') ++end;
        if (column + (end - pos) >= s.maxColumn) {
          lineEnd();
          column = 1;
          out += indent;
        }
        for (std::size_t i = pos; i < end; ++i) {
          if (!(text[i] == ' ' && column == 1)) out += text[i];
          ++column;
        }
        pos = end;
      } while (pos + 1 < text.size());
    }
    out += ' ';
    ++column;
  }
};

std::string randomPiece(std::mt19937& rng) {
  std::size_t length = std::uniform_int_distribution<std::size_t>(0, kPhraseLength)(rng);
  std::string piece(length, ' ');
  for (char& c : piece) c = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? ' ' : 'x';
  return piece;
}

/// A piece in its parts: a random fragment at a random place in a block of
/// random bytes, a tail from a table and a capital now and then, as the
/// composer makes them; `text` gets the piece's bytes as they read.
struct RandomParts {
  PieceText operator()(std::mt19937& rng, std::string& text) {
    static constexpr Tail kTails[] = {"", " ", ", ", ". ", "... ", "x", "ab c", " q", "  ", "abcdefg"};
    std::string around(97, 'y');
    for (char& c : around) c = std::uniform_int_distribution<int>(0, 2)(rng) == 0 ? ' ' : 'y';
    const std::string fragment = randomPiece(rng);
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, kPhraseLength - fragment.size())(rng);
    const Tail& tail = kTails[std::uniform_int_distribution<std::size_t>(0, std::size(kTails) - 1)(rng)];
    const bool capitalise = std::uniform_int_distribution<int>(0, 2)(rng) == 0;
    text = fragment + std::string(tail.bytes.data(), tail.size);
    if (capitalise && !fragment.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return make(around, fragment, at, tail, capitalise);
  }
  test_support::PartsMaker make;
};

/// The writer and its byte-at-a-time reading side by side, on one
/// wrapping column and indent, colours off and no pauses.
struct SideBySide {
  SideBySide(std::uint16_t maxColumn, std::size_t indent) : console(platform, settings) {
    settings.maxColumn = maxColumn;
    flow.indentText.assign(indent, ' ');
    reference.indent = flow.indentText;
  }
  /// Writes the piece through both; text is its bytes as they read.
  void write(PieceStart start, const PieceText& piece, std::string_view text) {
    writeFlowing(flow, console, start, piece);
    reference.write(settings, start, text);
  }

  TerminalSettings settings;
  ScriptedPlatform platform;
  Console console;
  FlowWriter flow;
  Reference reference;
};

TEST(FlowWriterChunks, PiecesFromTheirPartsAsOneByteAtATime) {
  std::mt19937 rng(77);
  const std::uint16_t columns[] = {0, 1, 2, 3, 9, 20, 40, 75, 300};
  for (int round = 0; round < 300; ++round) {
    SideBySide run(columns[round % std::size(columns)], round % 3 == 0 ? 2 : 0);
    RandomParts makePiece;
    for (int i = 0; i < 80; ++i) {
      std::string text;
      const PieceText piece = makePiece(rng, text);
      ASSERT_EQ(piece.size(), text.size());
      PieceStart start = PieceStart::Inner;
      if (std::uniform_int_distribution<int>(0, 3)(rng) == 0)
        start = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? PieceStart::Paragraph : PieceStart::Sentence;
      run.write(start, piece, text);
      ASSERT_EQ(run.flow.column, run.reference.column) << "round " << round << " piece " << i;
      ASSERT_EQ(run.platform.written(), run.reference.out) << "round " << round << " piece " << i;
    }
  }
}

TEST(FlowWriterChunks, CopyPieceWritesTheFragmentCapitalisedAndTheTail) {
  std::mt19937 rng(5);
  RandomParts makePiece;
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    const PieceText piece = makePiece(rng, text);
    std::array<char, kMaxPieceLength> room;
    room.fill('#');
    ASSERT_EQ(copyPiece(piece, room.data()), text.size());
    ASSERT_EQ(std::string(room.data(), text.size()), text) << i;
  }
}

TEST(FlowWriterChunks, SameBytesAsOneByteAtATime) {
  std::mt19937 rng(31);
  const std::uint16_t columns[] = {0, 1, 2, 3, 4, 7, 20, 75, 300};
  for (int round = 0; round < 400; ++round) {
    SideBySide run(columns[round % std::size(columns)], round % 4 == 0 ? 3 : 0);
    test_support::PieceMaker makePiece;
    for (int i = 0; i < 60; ++i) {
      std::string piece = randomPiece(rng);
      // Openings one in three, paragraphs one in five of them (every one
      // in a third of the rounds).
      PieceStart start = PieceStart::Inner;
      if (std::uniform_int_distribution<int>(0, 2)(rng) == 0)
        start = round % 3 == 0 || std::uniform_int_distribution<int>(0, 4)(rng) == 0 ? PieceStart::Paragraph
                                                                                     : PieceStart::Sentence;
      run.write(start, makePiece(piece), piece);
      ASSERT_EQ(run.flow.column, run.reference.column) << "round " << round << " piece " << i;
      ASSERT_EQ(run.flow.linesWritten, run.reference.linesWritten) << "round " << round << " piece " << i;
    }
    ASSERT_EQ(run.platform.written(), run.reference.out) << "round " << round;
  }
}

}  // namespace
}  // namespace jabberix
