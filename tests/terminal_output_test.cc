// Standard output on a pseudo-terminal: the built program writes there
// exactly the bytes it writes into a pipe, and what it has produced is on
// the terminal before it waits for the terminal's input, and before a
// signal ends it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/read_to_end.h"
#include "platform/output.h"
#include "linux/signals.h"

namespace jabberix {
namespace {

using test_support::ChildProcess;
using test_support::PseudoTerminal;

TEST(TerminalOutput, TheBytesAreThoseWrittenIntoAPipe) {
  const std::vector<std::vector<std::string>> runs = {
      {"--seed=1", "/MY100"},
      // Colours, a pause every 7 lines (answered with a Space: there is no
      // terminal to ask) and a paragraph break now and then.
      {"--seed=7", "/MY100", "/A", "/PR7", "/P3"},
      {"--seed=3", "/TEST", "/PR5"},
      // A file that is not there: the message and exit status 1.
      {"--seed=1", "/Fno-such-file.txt"},
  };
  for (const std::vector<std::string>& options : runs) {
    SCOPED_TRACE(options.back());
    ChildProcess piped(options);
    const int status = piped.wait();
    ASSERT_FALSE(piped.out().empty());

    PseudoTerminal pty;
    ChildProcess onTerminal(options, [&] {
      pty.attach(false, true);
      pty.closeInChild();
    });
    onTerminal.watch(pty.master());
    EXPECT_EQ(onTerminal.wait(), status);
    EXPECT_EQ(onTerminal.text(pty.master()), piped.out());
    EXPECT_EQ(onTerminal.err(), piped.err());
  }
}

TEST(TerminalOutput, WhatWasProducedShowsBeforeStandardInputIsRead) {
  // /INPUT from the terminal: the banner is there before anything is typed,
  // while the program waits for the first line.
  const std::vector<std::string> options = {"--seed=5", "/INPUT", "/MY3"};
  const std::string typed = "The cat sat on the mat. The dog sat on the log.\n";
  PseudoTerminal pty;
  ChildProcess child(options, [&] {
    pty.takeOverInChild();
  });
  child.watch(pty.master());
  ASSERT_TRUE(child.collectUntilSeen(pty.master(), "\r\n"));
  pty.type(typed);
  pty.type("\x04");  // end of input

  ChildProcess piped(options, [&] {
    int in[2];
    if (pipe(in) != 0 || write(in[1], typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) _exit(126);
    close(in[1]);
    dup2(in[0], 0);
    close(in[0]);
  });
  EXPECT_TRUE(piped.exitedWith(0)) << piped.describeStatus();
  EXPECT_TRUE(child.exitedWith(0)) << child.describeStatus();
  // The terminal echoes what was typed; the rest is the program's.
  std::string shown = child.text(pty.master());
  const std::size_t echo = shown.find("The cat");
  ASSERT_NE(echo, std::string::npos);
  const std::size_t echoEnd = shown.find('\n', echo);
  ASSERT_NE(echoEnd, std::string::npos);
  shown.erase(echo, echoEnd + 1 - echo);
  EXPECT_EQ(shown, piped.out());
}

TEST(TerminalOutput, ASignalThatEndsTheProgramWritesTheLineUnderWayFirst) {
  // In a child of its own, as the program is set up for a terminal: the
  // output the handlers must show (which installs them) and a farewell
  // after it.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pipeFds[0]);
    struct Sink : OutputSink {
      int fd;
      explicit Sink(int to) : fd(to) {}
      void write(const char* data, std::size_t size) override {
        if (::write(fd, data, size) != static_cast<ssize_t>(size)) _exit(125);
      }
    } sink(pipeFds[1]);
    Output out(sink, true);
    setSignalOutput(pipeFds[1], &out);
    setSignalFarewell(pipeFds[1], "|farewell");
    out.write("a whole line");
    out.lineEnd();
    out.write("a line ha");
    out.put('l');
    out.write("f");
    raise(SIGTERM);
    _exit(0);
  }
  close(pipeFds[1]);
  const std::string got = test_support::readToEnd(pipeFds[0]);
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(got, "a whole line\r\na line half|farewell");
}

}  // namespace
}  // namespace jabberix
