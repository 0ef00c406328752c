// Signals that end the built program: each one, sent while a pause waits on
// a pseudo-terminal, leaves the terminal as it was and ends the program by
// that same signal; sent at a random moment of a run that writes into a
// pipe, it ends the run by that signal and never hangs it; nor does a terminal that takes no more output, on which
// the last writes are given up. Setting the actions up leaves an ignored
// signal ignored and the mask as it was. A write beyond the file-size limit
// is reported.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/sanitizer.h"
#include "support/task_state.h"
#include "support/temp_dir.h"
#include "platform/output.h"
#include "linux/signals.h"

namespace jabberix {
namespace {

using test_support::ChildProcess;
using test_support::kPausePromptText;
using test_support::PseudoTerminal;

struct NamedSignal {
  int sig;
  const char* name;
};

/// Every signal whose default action ends the program that a user, a shell
/// or a resource limit is likely to send (SIGXFSZ too, sent by another
/// process, not by the kernel for a write beyond the limit), and the faults
/// sent as signals (those the address sanitizer handles itself only
/// without it).
std::vector<NamedSignal> endingSignals() {
  std::vector<NamedSignal> all = {
      {SIGINT, "SIGINT"},     {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},     {SIGQUIT, "SIGQUIT"},
      {SIGALRM, "SIGALRM"},   {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},   {SIGVTALRM, "SIGVTALRM"},
      {SIGPROF, "SIGPROF"},   {SIGXCPU, "SIGXCPU"}, {SIGPIPE, "SIGPIPE"},   {SIGRTMIN, "SIGRTMIN"},
      {SIGABRT, "SIGABRT"},   {SIGTRAP, "SIGTRAP"}, {SIGSYS, "SIGSYS"},     {SIGXFSZ, "SIGXFSZ"},
  };
  if (!test_support::kAddressSanitizer) {
    all.insert(all.end(), {{SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGILL, "SIGILL"}});
  }
  return all;
}

/// No core file from the signals whose default dumps one.
void noCoreFiles() {
  struct rlimit none {0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

TEST(Signals, EachEndingSignalAtAPauseRestoresTheTerminalAndEndsTheRunByIt) {
  for (const NamedSignal& s : endingSignals()) {
    SCOPED_TRACE(s.name);
    PseudoTerminal pty;
    ChildProcess child({"--seed=5", "/MY40", "/PR2"}, [&] {
      noCoreFiles();
      pty.takeOverInChild();
    });
    child.watch(pty.master());
    ASSERT_TRUE(child.collectUntilSeen(pty.master(), kPausePromptText) &&
                child.collectUntil([&] { return pty.inKeyMode(); }));
    kill(child.pid(), s.sig);
    EXPECT_TRUE(child.killedBy(s.sig)) << child.describeStatus();
    EXPECT_TRUE(pty.asBefore());
  }
}

TEST(Signals, EachEndingSignalAtARandomMomentOfARunIntoAPipeEndsItByThatSignal) {
  // The moments are counted in bytes of output read, drawn from a fixed
  // seed so that a failure replays. A run writes 5.3 MB, and it cannot get
  // more than a pipe's and a block's worth ahead of the reader: every
  // moment comes while it still runs, after its first byte.
  constexpr unsigned kSeed = 20270104;
  SCOPED_TRACE("moments drawn from seed " + std::to_string(kSeed));
  std::mt19937 draw(kSeed);
  std::uniform_int_distribution<std::size_t> bytes(1, 4000000);
  for (int round = 0; round < 3; ++round) {
    for (const NamedSignal& s : endingSignals()) {
      const std::size_t after = bytes(draw);
      SCOPED_TRACE(std::string(s.name) + " after " + std::to_string(after) + " bytes");
      ChildProcess child({"--seed=7", "/MY100000", "/P5"}, noCoreFiles);
      ASSERT_TRUE(child.collectUntil([&] { return child.out().size() >= after; }));
      kill(child.pid(), s.sig);
      EXPECT_TRUE(child.killedBy(s.sig)) << child.describeStatus();
      EXPECT_EQ(child.err(), "");
    }
  }
}

TEST(Signals, AnEndingSignalEndsARunAsleepOnATerminalThatTakesNoMore) {
  // A terminal whose output is held (by its reader's stop key, or a stalled
  // connection): nothing reads the master here, its buffer fills and the
  // run sleeps in a write. The signal ends it all the same, and the colour
  // reset it would write on the way out is given up.
  PseudoTerminal pty;
  ChildProcess child({"--seed=5", "/A", "/MY100000000"}, [&] { pty.takeOverInChild(); });
  ASSERT_TRUE(test_support::waitUntilAsleep("/proc/" + std::to_string(child.pid()), std::chrono::seconds(20)));
  kill(child.pid(), SIGTERM);
  EXPECT_TRUE(child.killedBy(SIGTERM)) << child.describeStatus();
}

TEST(Signals, TheLastWritesGiveUpOnATerminalThatTakesNoMore) {
  // In a child of its own: a terminal whose buffer is full and which blocks,
  // a line under way collected for it and a farewell after that. The
  // signal ends the child; the bytes it cannot take are given up.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) _exit(125);
    struct termios raw;
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    const int flags = fcntl(slave, F_GETFL);
    fcntl(slave, F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'x');
    while (write(slave, block.data(), block.size()) > 0) {
    }
    fcntl(slave, F_SETFL, flags);
    struct Unused : OutputSink {
      void write(const char*, std::size_t) override { _exit(124); }
    } sink;
    Output out(sink, true);
    setSignalOutput(slave, &out);
    setSignalFarewell(slave, "\x1b[0m");
    out.write("a line ha");
    raise(SIGTERM);
    _exit(0);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + test_support::kHangLimit;
  pid_t done = 0;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the child hung in its last writes";
  }
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

TEST(Signals, TheFarewellIsWrittenBeforeTheSignalEndsTheProgram) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(out[0]);
    signal(SIGTERM, SIG_DFL);
    installSignalHandlers();
    setSignalFarewell(out[1], "\x1b[0m");
    raise(SIGTERM);
    _exit(0);
  }
  close(out[1]);
  std::string got;
  char buffer[64];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(got, "\x1b[0m");
}

TEST(Signals, SettingUpTheActionsKeepsIgnoredSignalsIgnoredAndTheMaskAsItWas) {
  // As under nohup, or for a background command of a script; the mask the
  // program was started with is its own again once the actions are set.
  const int ignored[] = {SIGHUP, SIGINT, SIGUSR1, SIGRTMIN + 2, SIGXFSZ};
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    for (int sig : ignored) signal(sig, SIG_IGN);
    signal(SIGTERM, SIG_DFL);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGQUIT);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    sigset_t before;
    sigprocmask(SIG_BLOCK, nullptr, &before);
    installSignalHandlers();
    catchFileSizeSignal();
    int faults = 0;
    for (int sig : ignored) {
      struct sigaction now;
      sigaction(sig, nullptr, &now);
      if ((now.sa_flags & SA_SIGINFO) != 0 || now.sa_handler != SIG_IGN) faults |= 1;
      raise(sig);  // discarded: the program goes on
    }
    struct sigaction term;
    sigaction(SIGTERM, nullptr, &term);
    if ((term.sa_flags & SA_SIGINFO) == 0) faults |= 2;
    sigset_t after;
    sigprocmask(SIG_BLOCK, nullptr, &after);
    for (int sig = 1; sig < NSIG; ++sig) {
      if (sigismember(&before, sig) != sigismember(&after, sig)) faults |= 4;
    }
    _exit(faults);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(Signals, AWriteBeyondTheFileSizeLimitIsReported) {
  test_support::TempDir dir;
  const std::string target = dir.path() + "/f.out";
  ChildProcess child({"--seed=3", "/MY2000"}, [&] {
    struct rlimit limit {1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    close(fd);
  });
  EXPECT_TRUE(child.exitedWith(2)) << child.describeStatus();
  EXPECT_EQ(child.err(), "I/O error: write standard output: File too large\n");
}

}  // namespace
}  // namespace jabberix
