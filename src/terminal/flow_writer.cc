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

  if (!text.empty()) {
    std::size_t pos = 0;
    do {
      std::size_t length = chunkLength(text, pos);
      if (flow.column + length >= s.maxColumn) {
        countedLineEnd(flow, console);
        flow.column = 1;
        out.write(flow.indentText);
      }
      for (std::size_t i = pos; i < pos + length; ++i) {
        if (!(text[i] == ' ' && flow.column == 1)) out.put(text[i]);
        ++flow.column;
      }
      pos += length;
    } while (pos + 1 < text.size());
  }
  out.put(' ');
  ++flow.column;
}

}  // namespace jabberix
