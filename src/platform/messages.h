// What the run tells the user besides the babble. Three kinds of line:
//
// - notes: the banner, "Parsing: " and "Source File #" lines, on standard
//   output; --plain leaves them out, so that a pipeline gets the text alone;
// - problems the run reports on standard output ("File not found: ",
//   "Limit reached: ", "Out of memory. " and the like); under --plain they go
//   to standard error instead, written as complaints are;
// - complaints: one line on standard error, "jabberix: " and what went wrong,
//   with the option script's name and line number first while a script line
//   is handled. They never change a byte of standard output.
//
// A message on a terminal or on standard error shows its control bytes
// escaped (escapedName); into a file or a pipe standard output keeps them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace jabberix {

/// The name with every control byte (and DEL) written as \xNN, so that a
/// message stays one line and no name from outside (a file's, a script
/// line's) can move the cursor, retitle or reprogram a terminal.
std::string escapedName(std::string_view name);
/// escapedName() in double quotes.
std::string quotedName(std::string_view name);
/// A message as it goes to standard output: escapedName() when that is a
/// terminal, the bytes as they are into a file or a pipe. (Standard error
/// always gets escapedName().)
std::string shownOn(const Output& out, std::string_view text);

/// How complaints name standard input, as a script or a source.
inline constexpr std::string_view kStandardInputName = "standard input";

class Messages {
 public:
  explicit Messages(Platform& platform) : platform_(platform) {}
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;

  /// --plain: notes are left out and problems go to standard error.
  void setPlain(bool on) { plain_ = on; }

  /// A note: the text and a line end on standard output; nothing when plain.
  void note(std::string_view line);
  /// A problem: the text and a line end on standard output; when plain, a
  /// complaint of the text.
  void problem(std::string_view line);
  /// A complaint: "jabberix: ", the script position if any, the text and a
  /// line feed, on standard error.
  void complain(std::string_view what);
  /// A complaint of a mistake of the user's (a word that is no option, a
  /// value that is no number, a file or folder that cannot be read): told,
  /// and counted, so that under --plain the run ends with status 1.
  void mistake(std::string_view what);
  /// A file that was named but cannot be opened: the problem line and, when
  /// `why` is not empty, the mistake that says why. Under --plain the more
  /// precise one alone goes out: both would be on standard error.
  void unopenedFile(std::string_view problemLine, std::string_view why);
  /// The mistakes told so far (a count that may wrap), and whether any was.
  std::uint32_t mistakes() const { return mistakes_; }
  bool mistakeTold() const { return mistakeTold_; }

  /// The lines of an option script are being handled; scriptLine() counts
  /// each line as it is read. Scripts nest: leaveScript() returns to the
  /// position in the script that named this one.
  void enterScript(std::string_view name);
  void scriptLine() { ++scripts_.back().line; }
  void leaveScript() { scripts_.pop_back(); }
  bool inScript() const { return !scripts_.empty(); }

 private:
  /// The line, as shownOn() gives it, and a line end on standard output.
  void writeLine(std::string_view line);

  struct Position {
    std::string name;
    std::uint32_t line;
  };

  Platform& platform_;
  bool plain_ = false;
  std::uint32_t mistakes_ = 0;
  bool mistakeTold_ = false;
  std::vector<Position> scripts_;
};

}  // namespace jabberix
