// Beside its chunk loop, the FlowWriter copies a piece that ends before the
// wrapping column straight from its parts, and wraps a short piece by its
// bit mask of spaces; here all three are held to the byte-at-a-time
// reading of the rules on many random pieces, sentences and settings, the
// edge columns 0 and 1 and the tiny wrapping columns among them, and its
// sentence at a time to its piece at a time where colours and pauses come
// in.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "support/pieces.h"
#include "support/scripted_platform.h"
#include "terminal/colour.h"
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
  PieceView operator()(std::mt19937& rng, std::string& text) {
    static constexpr Tail kTails[] = {"", " ", ", ", ". ", "... ", "x", "ab c", " q", "  ", "abcdefg"};
    std::string around(97, 'y');
    for (char& c : around) c = std::uniform_int_distribution<int>(0, 2)(rng) == 0 ? ' ' : 'y';
    const std::string fragment = randomPiece(rng);
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, kPhraseLength - fragment.size())(rng);
    const Tail& tail = kTails[std::uniform_int_distribution<std::size_t>(0, std::size(kTails) - 1)(rng)];
    const bool capitalise = std::uniform_int_distribution<int>(0, 2)(rng) == 0;
    text = fragment + std::string(tail.text());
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
  void write(PieceStart start, const PieceView& piece, std::string_view text) {
    writeFlowing(flow, console, start, piece);
    reference.write(settings, start, text);
  }

  TerminalSettings settings;
  ScriptedPlatform platform;
  Console console;
  FlowWriter flow;
  Reference reference;
};

/// Random fragments as the composer's are, words of one to nine letters
/// with single spaces between them.
std::string randomWords(std::mt19937& rng) {
  std::string text;
  const int words = std::uniform_int_distribution<int>(0, 9)(rng);
  for (int w = 0; w < words && text.size() < kPhraseLength - 10; ++w) {
    if (w != 0) text += ' ';
    text.append(std::uniform_int_distribution<std::size_t>(1, 9)(rng), static_cast<char>('a' + w));
  }
  return text;
}

/// A sentence's pieces, each in a block of its own, valid until the next
/// call; `texts` gets the pieces' bytes as they read. Pieces of words with
/// the composer's tails, or (`odd`) the random pieces of RandomParts, with
/// their leading, doubled and trailing spaces and their empty pieces.
class RandomSentence {
 public:
  std::span<const PieceView> operator()(std::mt19937& rng, bool odd, std::vector<std::string>& texts) {
    static constexpr Tail kTails[] = {"", " ", ", ", ". ", "... ", "! "};
    const std::size_t count = std::uniform_int_distribution<std::size_t>(1, kMaxSentencePieces)(rng);
    texts.assign(count, "");
    for (std::size_t i = 0; i < count; ++i) {
      if (odd) {
        pieces_[i] = parts_[i](rng, texts[i]);
        continue;
      }
      const std::string fragment = randomWords(rng);
      const Tail& tail = kTails[std::uniform_int_distribution<std::size_t>(0, std::size(kTails) - 1)(rng)];
      texts[i] = fragment + std::string(tail.text());
      if (i == 0 && !fragment.empty()) texts[i][0] = static_cast<char>(std::toupper(static_cast<unsigned char>(fragment[0])));
      pieces_[i] = parts_[i].make("y y", fragment, kPhraseLength - fragment.size(), tail, i == 0);
    }
    return {pieces_.data(), count};
  }

 private:
  std::array<RandomParts, kMaxSentencePieces> parts_;
  std::array<PieceView, kMaxSentencePieces> pieces_;
};

TEST(FlowWriterChunks, SentencesAsOneByteAtATime) {
  std::mt19937 rng(2024);
  const std::uint16_t columns[] = {0, 1, 2, 3, 9, 15, 16, 17, 20, 33, 40, 75, 300};
  const std::size_t indents[] = {0, 1, 4, kMaxIndent, kMaxIndent + 1};
  for (int round = 0; round < 600; ++round) {
    SideBySide run(columns[round % std::size(columns)], indents[round % std::size(indents)]);
    run.platform.setTerminalOutput(round % 7 == 0);
    RandomSentence makeSentence;
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) {
      const std::span<const PieceView> pieces = makeSentence(rng, round % 3 == 0, texts);
      const PieceStart start = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? PieceStart::Paragraph
                                                                                  : PieceStart::Sentence;
      writeSentence(run.flow, run.console, start, pieces);
      for (std::size_t k = 0; k < texts.size(); ++k)
        run.reference.write(run.settings, k == 0 ? start : PieceStart::Inner, texts[k]);
      std::string shown;
      for (const std::string& t : texts) shown += "[" + t + "]";
      ASSERT_EQ(run.platform.written(), run.reference.out) << "round " << round << " sentence " << i << shown;
      ASSERT_EQ(run.flow.column, run.reference.column) << "round " << round << " sentence " << i;
      ASSERT_EQ(run.flow.linesWritten, run.reference.linesWritten) << "round " << round << " sentence " << i;
    }
  }
}

TEST(FlowWriterChunks, SentencesAsPieceByPieceWithColoursAndPauses) {
  // Colour codes before every piece and pause prompts between the lines
  // come where writing the pieces one by one puts them.
  struct Side {
    explicit Side(const TerminalSettings& s) : console(platform, s) {}
    ScriptedPlatform platform;
    Console console;
    FlowWriter flow;
  };
  std::mt19937 rng(88);
  for (int round = 0; round < 120; ++round) {
    TerminalSettings settings;
    settings.maxColumn = round % 2 == 0 ? 75 : 20;
    settings.lineBudget = 1 << 20;
    settings.coloursOn = round % 3 != 0;
    settings.terminalMode = round % 4 < 2 ? TerminalMode::AnsiSequences : TerminalMode::ControlCodePairs;
    settings.colourScheme = round % 5 == 0 ? 2 : 1;
    settings.pauseEvery = round % 3 == 0 ? 2 : 0;
    Side whole(settings), each(settings);
    whole.console.plain = each.console.plain = round % 6 == 5;
    RandomSentence makeSentence;
    std::vector<std::string> texts;
    for (int i = 0; i < 30; ++i) {
      const std::span<const PieceView> pieces = makeSentence(rng, round % 2 == 1, texts);
      const PieceStart start = i % 4 == 0 ? PieceStart::Paragraph : PieceStart::Sentence;
      writeSentence(whole.flow, whole.console, start, pieces);
      for (std::size_t k = 0; k < pieces.size(); ++k)
        writeFlowing(each.flow, each.console, k == 0 ? start : PieceStart::Inner, pieces[k]);
      ASSERT_EQ(whole.platform.written(), each.platform.written()) << "round " << round << " sentence " << i;
      ASSERT_EQ(whole.flow.column, each.flow.column) << "round " << round << " sentence " << i;
      ASSERT_EQ(whole.flow.linesWritten, each.flow.linesWritten) << "round " << round << " sentence " << i;
      ASSERT_EQ(whole.platform.keysRead, each.platform.keysRead) << "round " << round << " sentence " << i;
      ASSERT_EQ(whole.console.currentRole, each.console.currentRole);
    }
  }
}

TEST(FlowWriterChunks, PiecesFromTheirPartsAsOneByteAtATime) {
  std::mt19937 rng(77);
  const std::uint16_t columns[] = {0, 1, 2, 3, 9, 20, 40, 75, 300};
  for (int round = 0; round < 300; ++round) {
    SideBySide run(columns[round % std::size(columns)], round % 3 == 0 ? 2 : 0);
    RandomParts makePiece;
    for (int i = 0; i < 80; ++i) {
      std::string text;
      const PieceView piece = makePiece(rng, text);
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
