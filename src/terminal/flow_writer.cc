#include "terminal/flow_writer.h"

#include <limits>

#include "terminal/colour.h"
#include "util/strings.h"

namespace jabberix {

namespace {

/// A line end, counted against the budget, then the pause check.
void countedLineEnd(FlowWriter& flow, Console& console) {
  console.out.lineEnd();
  if (flow.linesWritten < std::numeric_limits<std::int32_t>::max()) ++flow.linesWritten;
  checkPause(flow, console);
}

/// Length of the chunk at index pos: that byte and the non-spaces after it.
std::size_t chunkLength(std::string_view text, std::size_t pos) {
  std::size_t end = pos + 1;
  while (end < text.size() && text[end] != ' ') ++end;
  return end - pos;
}

}  // namespace

void checkPause(FlowWriter& flow, Console& console) {
  const Settings& s = console.settings;
  if (s.pauseEvery == 0) return;
  if (flow.linesWritten % static_cast<std::int32_t>(s.pauseEvery) != 0) return;
  std::uint8_t key = pausePrompt(console);
  if (key == 27 || upperCaseChar(static_cast<char>(key)) == 'Q') flow.linesWritten = s.lineBudget;
}

void writeFlowing(FlowWriter& flow, Console& console, RandomSource& random, bool isOpening,
                  std::string_view text) {
  const Settings& s = console.settings;
  Output& out = console.out;
  setColourRole(console, s.colourScheme == 1 ? kRoleBabble : kRoleBabbleAlt, s.terminalMode);
  std::uint16_t r = randomBelow(random, s.paragraphChance);

  if (r == 0 && isOpening && flow.linesWritten != 0 && flow.column != 1) {
    countedLineEnd(flow, console);
    countedLineEnd(flow, console);
    flow.column = 3;
    out.write(flow.indentText);
    out.write("  ");
  }
  if (flow.linesWritten == 0 && isOpening && !flow.firstLineDone) {
    flow.firstLineDone = true;
    out.write(flow.indentText);
    out.write("  ");
    flow.column = 3;
  }

  // The chunks end before a final space (the closing space takes its
  // place), or at the end. Where even the last of them ends before the
  // wrapping column, no chunk wraps and the piece goes out in one write.
  std::size_t covered = text.size() > 1 && text.back() == ' ' ? text.size() - 1 : text.size();
  if (!text.empty() && flow.column + covered < s.maxColumn) {
    std::size_t from = (text[0] == ' ' && flow.column == 1) ? 1 : 0;
    out.write(text.substr(from, covered - from));
    flow.column += static_cast<std::uint32_t>(covered);
  } else if (!text.empty()) {
    std::size_t pos = 0;
    do {
      std::size_t length = chunkLength(text, pos);
      if (flow.column + length >= s.maxColumn) {
        countedLineEnd(flow, console);
        flow.column = 1;
        out.write(flow.indentText);
      }
      // Only a chunk's first byte can be a space, and it is skipped right
      // after a wrap (column 1); the rest of the chunk goes out in one write.
      std::size_t from = (text[pos] == ' ' && flow.column == 1) ? pos + 1 : pos;
      out.write(text.substr(from, pos + length - from));
      flow.column += static_cast<std::uint32_t>(length);
      pos += length;
    } while (pos + 1 < text.size());
  }
  out.put(' ');
  ++flow.column;
}

}  // namespace jabberix
