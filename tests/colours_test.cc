// Colour codes through the built program: once an ANSI sequence has gone
// out, the last bytes of standard output are the terminal's default
// rendition (ESC [0m) however the run ends: at its end, by a quit key, with
// the report of a failure, or by a signal while standard output is a
// terminal. The report starts a line of its own, after a pause prompt too.
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace {

using jabberix::test_support::ChildProcess;
using jabberix::test_support::countOf;
using jabberix::test_support::kPausePromptText;
using jabberix::test_support::PseudoTerminal;

const std::string kReset = "\x1b[0m";
const std::string kClosedInput = "I/O error: read standard input: Bad file descriptor\r\n";

/// What erases the pause prompt.
std::string erasure() {
  std::string bytes;
  // Each round steps back one column, writes a space over it and steps back again, so 31 rounds
  // give 93 bytes and clear 31 columns.
  for (int i = 0; i < 31; ++i) bytes += "\b \b";
  return bytes;
}

bool endsWith(const std::string& text, const std::string& end) {
  // The size test must come first: with a 2-byte text and the 4-byte kReset the unsigned
  // subtraction would wrap round, and compare would throw out_of_range.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

/// Standard input holding these bytes, or closed when closed is set.
ChildProcess::SetUp input(const std::string& bytes, bool closed = false) {
  // Captured by value, because the function runs after input has returned and its parameters are
  // gone.
  return [bytes, closed] {
    if (closed) {
      // A read from descriptor 0 now fails with EBADF, whose system text is the end of
      // kClosedInput.
      close(0);
      return;
    }
    int feed[2];
    if (pipe(feed) != 0) _exit(127);
    // Nothing reads the pipe yet, so the bytes must fit in its buffer or this write would block
    // for ever. Empty input passes, as 0 bytes written equals size 0.
    if (write(feed[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) _exit(127);
    // With the writing end closed, the program meets end of file once it has read the bytes, at
    // once when there are none.
    close(feed[1]);
    dup2(feed[0], 0);
    close(feed[0]);
  };
}

TEST(Colours, EveryWayOutEndsInTheDefaultRenditionAfterAnAnsiSequence) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    ChildProcess::SetUp setUp;
    int status;
    std::string ending;  // the last bytes of standard output
  };
  // Each ending includes bytes from before the reset, which pins its place. In the listing case
  // the pause writes a colour, the prompt, another colour and the erasure, and only then comes the
  // reset.
  const Case cases[] = {
      {"the end of the run", {"/A", "/MY5"}, input(""), 0, "\r\n\x1b[00;37m" + kReset},
      {"the end of an empty run", {"/A", "/MY0"}, input(""), 0, "\r\n\r\n\r\n\x1b[00;37m" + kReset},
      {"a quit at a pause", {"/A", "/PR1", "/MY30"}, input("q"), 0, "\r\n\x1b[00;37m" + kReset},
      {"a listing whose pause wrote the codes", {"/INPUT", "/A", "/TEST"},
       input("One. Two. Three. Four. Five. Six. Seven. Eight. Nine. Ten. Eleven. Twelve. Thirteen. Fourteen. "
             "Fifteen. Sixteen. Seventeen. Eighteen."),
       0, "20: (0) Eighteen\r\n\x1b[00;35m" + std::string(kPausePromptText) + "\x1b[00;37m" + erasure() + kReset},
      {"the report of a failed read after a pause prompt", {"/A", "/PR2", "/MY10"}, input("", true), 2,
       std::string(kPausePromptText) + "\x1b[00;01;33m\r\n" + kClosedInput + kReset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildProcess child(c.options, c.setUp);
    EXPECT_TRUE(child.exitedWith(c.status)) << child.describeStatus();
    const std::string& out = child.out();
    EXPECT_TRUE(endsWith(out, c.ending)) << out.substr(out.size() > 200 ? out.size() - 200 : 0);
    // The ending shows that a reset comes last; the count shows there was none earlier. A colour
    // such as ESC [00;37m is not counted, since kReset needs the m straight after a single 0.
    EXPECT_EQ(countOf(out, kReset), 1u);
  }
}

TEST(Colours, WithoutAnAnsiSequenceNothingIsAdded) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    ChildProcess::SetUp setUp;
    int status;
    std::string ending;
  };
  // The literal "\x03" "0" is split because a hex escape takes in every hex digit that follows:
  // "\x030" would be one byte, not two.
  const Case cases[] = {
      {"colours off", {"/MY5"}, input(""), 0, " \r\n"},
      {"colours on and off again", {"/A", "/NA", "/MY5"}, input(""), 0, " \r\n"},
      {"the control-code pairs", {"/A2", "/MY5"}, input(""), 0, "\r\n\x03" "0"},
      {"a listing without a pause", {"/A", "/TEST"}, input(""), 0, "Brisk-Blurbs\r\n"},
      {"--plain", {"--plain", "/A", "/MY5"}, input(""), 0, "\n"},
      {"the report after a pause prompt, colours off", {"/PR2", "/MY10"}, input("", true), 2,
       std::string(kPausePromptText) + "\r\n" + kClosedInput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildProcess child(c.options, c.setUp);
    EXPECT_TRUE(child.exitedWith(c.status)) << child.describeStatus();
    EXPECT_TRUE(endsWith(child.out(), c.ending)) << child.out();
    // No escape byte at all, which rules out colour sequences as well as the reset, even where /A
    // is given.
    EXPECT_EQ(child.out().find('\x1b'), std::string::npos);
  }
}

TEST(Colours, ASignalWritesTheDefaultRenditionToATerminalThatGotCodes) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    bool reset;
  };
  const Case cases[] = {
      {"ANSI sequences", {"--seed=5", "/A", "/PR2", "/MY40"}, true},
      {"no colours", {"--seed=5", "/PR2", "/MY40"}, false},
      {"control-code pairs", {"--seed=5", "/A2", "/PR2", "/MY40"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PseudoTerminal pty;
    ChildProcess child(c.options, [&] {
      pty.takeOverInChild();
    });
    child.watch(pty.master());
    // Both conditions must hold before the signal is sent: the prompt shows that output has
    // reached the terminal, and key mode that there are changed settings for asBefore to find
    // restored.
    ASSERT_TRUE(child.collectUntilSeen(pty.master(), kPausePromptText) &&
                child.collectUntil([&] { return pty.inKeyMode(); }));
    kill(child.pid(), SIGTERM);
    EXPECT_TRUE(child.killedBy(SIGTERM)) << child.describeStatus();
    const std::string& screen = child.text(pty.master());
    // Compared with c.reset, so the cases without ANSI sequences fail if a reset does appear.
    EXPECT_EQ(endsWith(screen, kReset), c.reset) << screen.substr(screen.size() > 80 ? screen.size() - 80 : 0);
    EXPECT_TRUE(pty.asBefore());
  }
}

}  // namespace
