/*
 * Notes and problems reach standard output through writeLine(), while complain() builds the lines
 * for standard error and puts the innermost position of the scripts_ stack in front. Only
 * mistake() and unopenedFile() raise the mistake count; problem() and complain() leave it alone.
 */
#include "platform/messages.h"

#include <cstdio>

namespace jabberix {

std::string escapedName(std::string_view name) {
  std::string quoted;
  for (char c : name) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the test below
    // 32.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      // Four characters and the NUL: byte 27 gives \x1B.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted;
}

std::string quotedName(std::string_view name) {
  std::string quoted(1, '"');
  quoted += escapedName(name);
  quoted += '"';
  return quoted;
}

std::string shownOn(const Output& out, std::string_view text) {
  return out.terminal() ? escapedName(text) : std::string(text);
}

void Messages::writeLine(std::string_view line) {
  Output& out = platform_.output();
  out.write(shownOn(out, line));
  out.lineEnd();
}

void Messages::note(std::string_view line) {
  if (!plain_) writeLine(line);
}

void Messages::problem(std::string_view line) {
  if (plain_) {
    complain(line);
    return;
  }
  writeLine(line);
}

void Messages::complain(std::string_view what) {
  std::string line = "jabberix: ";
  if (!scripts_.empty()) {
    const Position& at = scripts_.back();
    line += at.name.empty() ? std::string(kStandardInputName) : escapedName(at.name);
    line += ':';
    line += std::to_string(at.line);
    line += ": ";
  }
  line += escapedName(what);  // one line, whatever the caller quoted
  line += '\n';
  platform_.writeError(line);
}

void Messages::mistake(std::string_view what) {
  ++mistakes_;
  mistakeTold_ = true;
  complain(what);
}

void Messages::unopenedFile(std::string_view problemLine, std::string_view why) {
  if (why.empty() || !plain_) problem(problemLine);
  // problem() counts nothing, so without a reason the mistake is counted here; otherwise mistake()
  // counts it.
  if (why.empty()) {
    ++mistakes_;
    mistakeTold_ = true;
  } else {
    mistake(why);
  }
}

// Starts at 0 because scriptLine() counts a line before it is handled: the first is 1.
void Messages::enterScript(std::string_view name) { scripts_.push_back({std::string(name), 0}); }

}  // namespace jabberix
