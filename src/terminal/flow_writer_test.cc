#include "terminal/flow_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "support/pieces.h"
#include "support/scripted_platform.h"

namespace jabberix {
namespace {

const std::string kPause = [] {
  std::string s = "[Pause- Space=Continue, Q=Quit]";
  for (int i = 0; i < 31; ++i) s += "\b \b";
  return s;
}();

struct Flow {
  Flow() { settings.pauseEvery = 0; }
  std::string write(PieceStart start, std::string_view text) {
    writeFlowing(flow, console, start, piece(text));
    return platform.written();
  }
  test_support::PieceMaker piece;
  ScriptedPlatform platform;
  TerminalSettings settings;
  Console console{platform, settings};
  FlowWriter flow;
};

TEST(FlowWriter, FirstPieceOfARun) {
  struct Case {
    std::uint16_t maxColumn;
    std::string indent;
    std::string text;
    std::string expected;
    std::int32_t lines;
    std::uint32_t column;
  };
  const std::string x72(72, 'x'), x71(71, 'x');
  const Case cases[] = {
      // The chunk " the" meets column 17, and 17 + 4 >= 20.
      {20, "", "The cat sat on the mat", "  The cat sat on\r\nthe mat ", 1, 10},
      {20, "    ", "The cat sat on the mat", "      The cat sat on\r\n    the mat ", 1, 10},
      // After the paragraph indent (column 3) 72 characters wrap, 71 do not.
      {75, "", x72, "  \r\n" + x72 + " ", 1, 74},
      {75, "", x71, "  " + x71 + " ", 0, 75},
      // A column of 2 or less wraps every chunk.
      {2, "", "ab cd", "  \r\nab\r\ncd ", 2, 5},
  };
  for (const Case& c : cases) {
    Flow f;
    f.settings.maxColumn = c.maxColumn;
    f.flow.indentText = c.indent;
    EXPECT_EQ(f.write(PieceStart::Sentence, c.text), c.expected) << c.text;
    EXPECT_EQ(f.flow.linesWritten, c.lines) << c.text;
    EXPECT_EQ(f.flow.column, c.column) << c.text;
    EXPECT_TRUE(f.flow.firstLineDone);
  }
}

TEST(FlowWriter, Pieces) {
  struct Case {
    std::string text;
    std::uint32_t columnBefore;
    std::uint16_t maxColumn;
    std::string expected;
    std::uint32_t columnAfter;
  };
  const Case cases[] = {
      {"ab ", 5, 75, "ab ", 8},      // the trailing space gives way to the closing one
      {"ab  ", 5, 75, "ab  ", 9},    // one of two trailing spaces is written
      {" ", 5, 75, "  ", 7},         // a single character is always taken
      {" ", 1, 75, " ", 3},          // ... but a space at column 1 is not written
      {"", 5, 75, " ", 6},           // an empty piece: only the closing space
      {"a", 1, 75, "a ", 3},
      {"The cat  sat", 5, 75, "The cat  sat ", 18},
      // The lone space of "  " wraps and is skipped at column 1, so the
      // next chunk's space is written: the new line begins with a space.
      {"abc  def", 6, 10, "abc\r\n   def ", 7},
      // The closing space is written also when the column has been reached.
      {"abcd", 5, 10, "abcd ", 10},
  };
  for (const Case& c : cases) {
    Flow f;
    f.settings.maxColumn = c.maxColumn;
    f.flow.indentText = "  ";
    f.flow.column = c.columnBefore;
    f.flow.linesWritten = 3;
    EXPECT_EQ(f.write(PieceStart::Inner, c.text), c.expected) << "'" << c.text << "'";
    EXPECT_EQ(f.flow.column, c.columnAfter) << "'" << c.text << "'";
  }
}

TEST(FlowWriter, ParagraphBreaks) {
  struct Case {
    const char* what;
    PieceStart start;
    std::int32_t lines;
    std::uint32_t column;
    std::string expected;
  };
  const Case cases[] = {
      {"paragraph", PieceStart::Paragraph, 3, 10, "\r\n\r\n    Hi "},
      {"sentence", PieceStart::Sentence, 3, 10, "Hi "},
      {"inner", PieceStart::Inner, 3, 10, "Hi "},
      {"paragraph at column 1", PieceStart::Paragraph, 3, 1, "Hi "},
      {"paragraph before any line end", PieceStart::Paragraph, 0, 10, "Hi "},
  };
  for (const Case& c : cases) {
    Flow f;
    f.flow.indentText = "  ";
    f.flow.linesWritten = c.lines;
    f.flow.column = c.column;
    f.flow.firstLineDone = true;
    EXPECT_EQ(f.write(c.start, "Hi"), c.expected) << c.what;
    EXPECT_EQ(f.flow.linesWritten, c.lines + (c.expected.size() > 3 ? 2 : 0)) << c.what;
  }
}

TEST(FlowWriter, ParagraphBreakPausesTwiceWithPauseEveryOne) {
  Flow f;
  f.settings.pauseEvery = 1;
  f.flow.indentText = "  ";
  f.flow.linesWritten = 3;
  f.flow.column = 10;
  f.flow.firstLineDone = true;
  // Each pause comes at the start of its new line; the second one before
  // the paragraph indent.
  EXPECT_EQ(f.write(PieceStart::Paragraph, "Hi"), "\r\n" + kPause + "\r\n" + kPause + "    Hi ");
  EXPECT_EQ(f.flow.linesWritten, 5);
  EXPECT_EQ(f.platform.keysRead, 2u);
}

TEST(FlowWriter, QuitKeys) {
  struct Case {
    std::uint8_t key;
    bool quits;
  };
  const Case cases[] = {{27, true}, {'Q', true}, {'q', true}, {' ', false},
                        {'x', false}, {'\r', false}, {0, false}, {'Q' + 128, false}};
  for (const Case& c : cases) {
    Flow f;
    f.settings.pauseEvery = 2;
    f.settings.lineBudget = 20;
    f.flow.linesWritten = 4;
    f.platform.keys.push_back(c.key);
    checkPause(f.flow, f.console);
    EXPECT_EQ(f.flow.linesWritten, c.quits ? 20 : 4) << int(c.key);
    EXPECT_EQ(f.platform.keysRead, 1u);
    EXPECT_EQ(f.platform.written(), kPause);
  }

  // No pause between multiples, and none at all with pauseEvery 0.
  for (std::uint16_t every : {0, 2}) {
    Flow f;
    f.settings.pauseEvery = every;
    f.flow.linesWritten = every == 0 ? 4 : 5;
    checkPause(f.flow, f.console);
    EXPECT_EQ(f.platform.keysRead, 0u);
    EXPECT_EQ(f.platform.written(), "");
  }
}

TEST(FlowWriter, QuitInsideAPieceFinishesItAndCountsOn) {
  Flow f;
  f.settings.maxColumn = 1;  // every chunk wraps, from column 0 too
  f.settings.pauseEvery = 1;
  f.settings.lineBudget = 20;
  f.platform.keys = {'q'};  // then Space for the pauses that follow
  EXPECT_EQ(f.write(PieceStart::Inner, "a b c"), "\r\n" + kPause + "a\r\n" + kPause + "b\r\n" + kPause + "c ");
  EXPECT_EQ(f.flow.linesWritten, 22);
  EXPECT_EQ(f.platform.keysRead, 3u);
}

TEST(FlowWriter, ColumnsAbove255WrapWhereTheySay) {
  // Pieces of nine letters and the closing space, from column 0: the 31st
  // would reach column 309 and wraps; the first 30 fill 300 columns.
  Flow f;
  f.settings.maxColumn = 300;
  std::string expected;
  for (int i = 0; i < 31; ++i) {
    if (i == 30) expected += "\r\n";
    expected += "abcdefghi ";
    f.write(PieceStart::Inner, "abcdefghi");
  }
  EXPECT_EQ(f.platform.written(), expected);
  EXPECT_EQ(f.flow.linesWritten, 1);
  EXPECT_EQ(f.flow.column, 11u);
}

TEST(FlowWriter, LineCountStopsAtTheLargestValue) {
  Flow f;
  f.settings.maxColumn = 2;
  f.flow.linesWritten = std::numeric_limits<std::int32_t>::max() - 1;
  f.write(PieceStart::Inner, "a b c");
  EXPECT_EQ(f.flow.linesWritten, std::numeric_limits<std::int32_t>::max());
}

TEST(FlowWriter, EveryPieceBeginsWithTheTextColour) {
  struct Case {
    std::uint8_t scheme;
    TerminalMode mode;
    std::string code;
  };
  const Case cases[] = {{1, TerminalMode::AnsiSequences, "\x1b[00;01;33m"},
                        {2, TerminalMode::AnsiSequences, "\x1b[00;01;36m"},
                        {1, TerminalMode::ControlCodePairs, "\x03" "2"},
                        {2, TerminalMode::ControlCodePairs, "\x03" "1"}};
  for (const Case& c : cases) {
    Flow f;
    f.settings.coloursOn = true;
    f.settings.colourScheme = c.scheme;
    f.settings.terminalMode = c.mode;
    f.write(PieceStart::Sentence, "One");
    f.write(PieceStart::Inner, "two");
    EXPECT_EQ(f.platform.written(), c.code + "  One " + c.code + "two ") << int(c.scheme);
  }
}

}  // namespace
}  // namespace jabberix
