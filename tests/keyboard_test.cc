// The keyboard of the built program at its pauses, on a pseudo-terminal:
// one key without echo, the terminal put back after the key and on every
// way out of the wait, the quit keys, cursor and function keys, the
// controlling terminal once standard input is used up, and no terminal at
// all. Each run is reproducible (--seed) and is compared byte for byte with
// the same run made in-process with the same keys.
#include <signal.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/task_state.h"
#include "support/temp_dir.h"
#include "driver/program.h"
#include "support/scripted_platform.h"

namespace jabberix {
namespace {

using test_support::ChildProcess;
using test_support::countOf;
using test_support::kPausePromptText;
using test_support::PseudoTerminal;

constexpr std::uint32_t kSeed = 4242;

std::vector<std::string> withSeed(std::vector<std::string> options) {
  options.insert(options.begin(), "--seed=" + std::to_string(kSeed));
  return options;
}

/// The output of the same run in-process, with the keys given in order at
/// the pauses (Space once they run out) after standard input's own bytes.
std::string inProcess(const std::vector<std::string>& options, std::deque<std::uint8_t> keys,
                      std::string standardInput = "") {
  ScriptedPlatform platform(kSeed, std::move(standardInput));
  platform.keys = std::move(keys);
  EXPECT_EQ(runProgram(platform, options), 0);
  return platform.written();
}

/// The program with the terminal as its controlling terminal, standard
/// input and standard output.
ChildProcess startOnTerminal(const PseudoTerminal& pty, const std::vector<std::string>& options,
                             const std::function<void()>& more = {}) {
  return ChildProcess(withSeed(options), [&] {
    pty.takeOverInChild();
    if (more) more();
  });
}

/// Waits for the n-th pause prompt and then for the terminal to be in its
/// one-key mode, so that a key typed now is read by the program, not
/// echoed by the terminal.
bool reachPause(ChildProcess& child, int fd, const PseudoTerminal& pty, std::size_t n) {
  return child.collectUntilSeen(fd, kPausePromptText, n) && child.collectUntil([&] { return pty.inKeyMode(); });
}

/// Types the keys at the pauses from the first-th on, one at each, and a
/// Space at every further pause that the expected output holds (a quit
/// ends the run after the sentence under way, which can pause once more).
void answerPauses(ChildProcess& child, int fd, const PseudoTerminal& pty, const std::vector<std::string>& typed,
                  const std::string& expected, std::size_t first = 1) {
  const std::size_t pauses = countOf(expected, kPausePromptText);
  for (std::size_t n = first; n <= pauses; ++n) {
    ASSERT_TRUE(reachPause(child, fd, pty, n)) << "pause " << n;
    pty.type(n - first < typed.size() ? typed[n - first] : " ");
  }
}

TEST(Keyboard, KeysAtPausesAreReadWithoutEchoAndTheTerminalIsPutBack) {
  struct Case {
    const char* what;
    std::vector<std::string> typed;  // what is typed at each pause
    std::deque<std::uint8_t> keys;   // the keys the program takes from it
  };
  const Case cases[] = {
      {"q quits", {"q"}, {'q'}},
      {"Q quits", {"Q"}, {'Q'}},
      {"Esc quits", {"\x1b"}, {27}},
      {"Space goes on", {" ", "q"}, {' ', 'q'}},
      {"a cursor key is no Esc", {"\x1b[A", " ", "\x1b"}, {0, ' ', 27}},
      {"a function key is no Esc", {"\x1b[15~", "x", "Q"}, {0, 'x', 'Q'}},
  };
  const std::vector<std::string> options = {"/MY40", "/PR2"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PseudoTerminal pty;
    const std::string expected = inProcess(options, c.keys);
    ChildProcess child = startOnTerminal(pty, options);
    child.watch(pty.master());
    answerPauses(child, pty.master(), pty, c.typed, expected);
    EXPECT_TRUE(child.exitedWith(0)) << child.describeStatus();
    EXPECT_TRUE(pty.asBefore());
    // Neither the keys nor any part of a key sequence appear: each prompt is
    // followed straight by its erasure.
    EXPECT_EQ(child.text(pty.master()), expected);
    EXPECT_EQ(child.err(), "");
  }
}

TEST(Keyboard, ASignalThatEndsTheWaitPutsTheTerminalBack) {
  struct Case {
    const char* what;
    int sig;
    bool typed;  // Ctrl-C typed on the terminal, else sent with kill
  };
  const Case cases[] = {
      {"Ctrl-C", SIGINT, true},
      {"hang-up", SIGHUP, false},
      {"termination", SIGTERM, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PseudoTerminal pty;
    ChildProcess child = startOnTerminal(pty, {"/MY40", "/PR2"});
    child.watch(pty.master());
    ASSERT_TRUE(reachPause(child, pty.master(), pty, 1));
    if (c.typed) {
      pty.type("\x03");
    } else {
      kill(child.pid(), c.sig);
    }
    EXPECT_TRUE(child.killedBy(c.sig)) << child.describeStatus();
    EXPECT_TRUE(pty.asBefore());
    // Everything up to the prompt reached the terminal before the wait.
    const std::string expected = inProcess({"/MY40", "/PR2"}, {' '});
    EXPECT_EQ(child.text(pty.master()), expected.substr(0, expected.find(kPausePromptText) + kPausePromptText.size()));
  }
}

TEST(Keyboard, ASignalIgnoredAtStartStaysIgnoredDuringTheWait) {
  // As under nohup, or for a background command of a script.
  PseudoTerminal pty;
  const std::vector<std::string> options = {"/MY40", "/PR2"};
  const std::string expected = inProcess(options, {'q'});
  ChildProcess child = startOnTerminal(pty, options, [] {
    signal(SIGHUP, SIG_IGN);
    signal(SIGINT, SIG_IGN);
  });
  child.watch(pty.master());
  ASSERT_TRUE(reachPause(child, pty.master(), pty, 1));
  kill(child.pid(), SIGHUP);
  pty.type("\x03");  // the terminal makes it a SIGINT, never a key
  pty.type("q");
  answerPauses(child, pty.master(), pty, {}, expected, 2);
  EXPECT_TRUE(child.exitedWith(0)) << child.describeStatus();
  EXPECT_TRUE(pty.asBefore());
  EXPECT_EQ(child.text(pty.master()), expected);
}

/// A small job-control shell on the pseudo-terminal: it runs the program
/// as a job in the foreground of the terminal (or, asked to, in the
/// background, while its line editor's settings are on the terminal, as
/// they are while a shell waits for the next command), with its standard
/// output on the terminal or, asked to, on the shell's own (process().out()),
/// and tells jobGroup(). When
/// the job stops, the shell reports on report() the terminal settings it
/// finds, takes the terminal back and (unless it keeps no settings of its
/// own, as some shells do not) puts its own settings back, then waits for a word
/// from the test (tell()): 'c' gives the terminal back to the job and
/// continues it (fg); 'b' continues it in the background, keeping the
/// terminal (bg); 'k' ends it from the background as a shell's kill does
/// (SIGTERM, then SIGCONT), keeping the terminal. The shell ends with the
/// job's exit status, or 100 plus the signal that ended the job; with 122
/// when the job, ended from the background, stopped again on its way out
/// (it is then let finish in the foreground).
class JobShell {
 public:
  enum class Settings { putBack, keptNone };
  enum class Start { foreground, background };
  enum class Output { terminal, pipe };
  JobShell(PseudoTerminal& pty, const std::vector<std::string>& options, Settings settings = Settings::putBack,
           Start start = Start::foreground, Output output = Output::terminal)
      : pipes_(makePipes()), shell_(withSeed(options), [&] { run(pty, settings, start, output); }) {
    if (!pipes_) ADD_FAILURE() << "no pipes for the shell: " << strerror(errno);
    close(report_[1]);
    close(command_[0]);
    shell_.watch(pty.master());
    shell_.watch(report_[0]);
    jobGroup_ = std::atoi(report().c_str());
  }
  ~JobShell() {
    close(report_[0]);
    close(command_[1]);
  }

  ChildProcess& process() { return shell_; }
  /// The next report: a line.
  std::string report() {
    const std::size_t seen = reported_;
    if (!shell_.collectUntil([&] { return shell_.text(report_[0]).find('\n', seen) != std::string::npos; }))
      return "";
    const std::string& all = shell_.text(report_[0]);
    reported_ = all.find('\n', seen) + 1;
    return all.substr(seen, reported_ - seen);
  }
  void tell(char word) { ASSERT_EQ(write(command_[1], &word, 1), 1); }
  /// The job's process group.
  pid_t jobGroup() const { return jobGroup_; }

 private:
  bool makePipes() { return pipe(report_) == 0 && pipe(command_) == 0; }

  /// In the child: the shell, which forks the job and returns in it.
  void run(const PseudoTerminal& pty, Settings settings, Start start, Output output) {
    pty.becomeControllingTerminal();
    struct termios shellSettings;
    tcgetattr(pty.slave(), &shellSettings);
    if (start == Start::background) {
      struct termios editing = shellSettings;
      editing.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      editing.c_iflag &= static_cast<tcflag_t>(~ICRNL);
      tcsetattr(pty.slave(), TCSANOW, &editing);
    }
    pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      sigset_t ttou;
      sigemptyset(&ttou);
      sigaddset(&ttou, SIGTTOU);
      sigprocmask(SIG_BLOCK, &ttou, nullptr);
      if (start == Start::foreground) tcsetpgrp(pty.slave(), getpid());
      sigprocmask(SIG_UNBLOCK, &ttou, nullptr);
      pty.attach(true, output == Output::terminal);
      pty.closeInChild();
      for (int fd : {report_[0], report_[1], command_[0], command_[1]}) close(fd);
      return;  // the job goes on to run the program
    }
    setpgid(job, job);
    signal(SIGTTOU, SIG_IGN);
    const std::string told = std::to_string(job) + "\n";
    if (write(report_[1], told.data(), told.size()) <= 0) _exit(121);
    bool killed = false, stoppedAfterKill = false;
    for (;;) {
      int st;
      if (waitpid(job, &st, WUNTRACED) < 0) _exit(120);
      if (!WIFSTOPPED(st)) {
        if (stoppedAfterKill) _exit(122);
        _exit(WIFEXITED(st) ? WEXITSTATUS(st) : 100 + WTERMSIG(st));
      }
      if (killed) {
        // Stopped again on its way out: in the foreground it can end.
        stoppedAfterKill = true;
        tcsetpgrp(pty.slave(), job);
        kill(-job, SIGCONT);
        continue;
      }
      struct termios found;
      tcgetattr(pty.slave(), &found);
      const char* state =
          (found.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON) ? "stopped, put back\n" : "stopped, one-key mode\n";
      tcsetpgrp(pty.slave(), getpgrp());
      if (settings == Settings::putBack) tcsetattr(pty.slave(), TCSANOW, &shellSettings);
      char word;
      if (write(report_[1], state, strlen(state)) <= 0 || read(command_[0], &word, 1) != 1) _exit(121);
      if (word == 'k') {
        killed = true;
        kill(-job, SIGTERM);
      } else if (word == 'c') {
        tcsetpgrp(pty.slave(), job);
      }
      kill(-job, SIGCONT);
    }
  }

  int report_[2] = {-1, -1};
  int command_[2] = {-1, -1};
  bool pipes_;
  ChildProcess shell_;
  std::size_t reported_ = 0;
  pid_t jobGroup_ = 0;
};

// Ctrl-Z at a pause: the key mode is put back and, after colour codes, the
// default rendition written, so that the shell has its own terminal; fg
// brings the key mode back first and then the prompt as it was written, and
// the key typed then is read at once. Continued in the background (bg)
// first, the job leaves the terminal alone until fg.
TEST(Keyboard, StoppedWithCtrlZAtAPauseTheShellHasItsTerminalAndFgBringsThePromptAndKeysBack) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string atStop;   // written when the job stops
    std::string resumed;  // written when it is back in the foreground
    bool backgroundFirst;
  };
  const std::string prompt(kPausePromptText);
  const std::string ansiPrompt = "\x1b[00;35m" + prompt + "\x1b[00;01;33m";
  const Case cases[] = {
      {"no colours", {"/MY40", "/PR2"}, "", prompt, false},
      {"ANSI sequences", {"/A", "/MY40", "/PR2"}, "\x1b[0m", ansiPrompt, false},
      {"control-code pairs", {"/A2", "/MY40", "/PR2"}, "", "\x03" "3" + prompt + "\x03" "2", false},
      {"ANSI sequences, bg before fg", {"/A", "/MY40", "/PR2"}, "\x1b[0m", ansiPrompt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string expected = inProcess(c.options, {'q'});
    // Up to the wait at the first pause: the prompt and the colour after it.
    const std::string beforeWait = expected.substr(0, expected.find("\b \b"));
    PseudoTerminal pty;
    JobShell shell(pty, c.options);
    ChildProcess& child = shell.process();
    const std::string& screen = child.text(pty.master());
    const auto seenBytes = [&](std::size_t n) { return child.collectUntil([&] { return screen.size() >= n; }); };
    ASSERT_TRUE(reachPause(child, pty.master(), pty, 1));
    pty.type("\x1a");  // Ctrl-Z
    EXPECT_EQ(shell.report(), "stopped, put back\n");
    ASSERT_TRUE(seenBytes(beforeWait.size() + c.atStop.size()));
    EXPECT_EQ(screen, beforeWait + c.atStop);
    if (c.backgroundFirst) {
      // It goes on to read the key, from the background: the terminal stops it.
      shell.tell('b');
      EXPECT_EQ(shell.report(), "stopped, put back\n");
      EXPECT_EQ(screen, beforeWait + c.atStop);
    }
    shell.tell('c');
    ASSERT_TRUE(seenBytes(beforeWait.size() + c.atStop.size() + c.resumed.size()));
    EXPECT_EQ(screen, beforeWait + c.atStop + c.resumed);
    EXPECT_TRUE(pty.inKeyMode());  // before the prompt was shown again
    pty.type("q");
    answerPauses(child, pty.master(), pty, {}, expected, 2);
    EXPECT_TRUE(child.exitedWith(0)) << child.describeStatus();
    EXPECT_TRUE(pty.asBefore());
    EXPECT_EQ(screen, beforeWait + c.atStop + c.resumed + expected.substr(beforeWait.size()));
  }
}

// Stopped in the middle of the babble (here while it waits for a terminal
// that takes no more, so that the stop comes between two of its bytes), the
// job resets the rendition, and on fg writes the babble's colour again
// before the rest: nothing else is added, nothing lost.
TEST(Keyboard, StoppedDuringTheBabbleTheColourComesBackWithTheJob) {
  const std::vector<std::string> options = {"/A", "/MY3000"};
  const std::string expected = inProcess(options, {});
  PseudoTerminal pty;
  JobShell shell(pty, options);
  ChildProcess& child = shell.process();
  ASSERT_TRUE(test_support::waitUntilAsleep("/proc/" + std::to_string(shell.jobGroup()), std::chrono::seconds(20)));
  ASSERT_EQ(kill(-shell.jobGroup(), SIGTSTP), 0);
  EXPECT_EQ(shell.report(), "stopped, put back\n");
  shell.tell('c');
  EXPECT_TRUE(child.exitedWith(0)) << child.describeStatus();
  std::string screen = child.text(pty.master());
  const std::string added = "\x1b[0m\x1b[00;01;33m";
  const std::size_t at = screen.find(added);
  ASSERT_NE(at, std::string::npos);
  EXPECT_GT(at, expected.find("\x1b[00;01;33m"));  // in the babble
  screen.erase(at, added.size());
  EXPECT_EQ(screen, expected);
}

// Into a pipe, a stop and fg change nothing in standard output: the prompt
// that the terminal shows during the wait is shown there again after fg,
// and erased there after the key.
TEST(Keyboard, StoppedAtAPauseWithOutputIntoAPipeTheOutputIsUnchanged) {
  const std::vector<std::string> options = {"/A", "/MY40", "/PR2"};
  const std::string expected = inProcess(options, {'q'});
  const std::string prompt(kPausePromptText);
  PseudoTerminal pty;
  JobShell shell(pty, options, JobShell::Settings::putBack, JobShell::Start::foreground, JobShell::Output::pipe);
  ChildProcess& child = shell.process();
  ASSERT_TRUE(reachPause(child, pty.master(), pty, 1));
  pty.type("\x1a");
  EXPECT_EQ(shell.report(), "stopped, put back\n");
  EXPECT_EQ(child.text(pty.master()), prompt);
  shell.tell('c');
  ASSERT_TRUE(reachPause(child, pty.master(), pty, 2));
  pty.type("q");
  answerPauses(child, pty.master(), pty, {}, expected, 2);
  EXPECT_TRUE(child.exitedWith(0)) << child.describeStatus();
  EXPECT_TRUE(pty.asBefore());
  EXPECT_EQ(child.out(), expected);
  std::string shown = prompt;  // the first prompt, before the stop
  for (std::size_t n = countOf(expected, prompt); n > 0; --n) {
    shown += prompt;
    for (std::size_t i = 0; i < prompt.size(); ++i) shown += "\b \b";
  }
  EXPECT_EQ(child.text(pty.master()), shown);
}

// A continue that follows no stop (kill -CONT) adds nothing and leaves the
// key mode on.
TEST(Keyboard, AContinueWithoutAStopChangesNothing) {
  PseudoTerminal pty;
  const std::vector<std::string> options = {"/A", "/MY40", "/PR2"};
  const std::string expected = inProcess(options, {'q'});
  ChildProcess child = startOnTerminal(pty, options);
  child.watch(pty.master());
  ASSERT_TRUE(reachPause(child, pty.master(), pty, 1));
  kill(child.pid(), SIGCONT);
  pty.type("q");
  answerPauses(child, pty.master(), pty, {}, expected, 2);
  EXPECT_TRUE(child.exitedWith(0)) << child.describeStatus();
  EXPECT_TRUE(pty.asBefore());
  EXPECT_EQ(child.text(pty.master()), expected);
}

// Stopped at a pause and then ended from the shell, the job ends by the
// signal at once: the stop put the terminal back already, and from the
// background the program leaves the terminal, which is the shell's now,
// alone; with `stty tostop` too, where its last write (the colour reset)
// would otherwise stop it again, in the handler that ends it.
TEST(Keyboard, StoppedAtAPauseAndEndedFromTheBackgroundItEndsByTheSignal) {
  for (const bool tostop : {false, true}) {
    SCOPED_TRACE(tostop ? "colours, tostop" : "no colours");
    PseudoTerminal pty;
    JobShell shell(pty, tostop ? std::vector<std::string>{"/A", "/MY40", "/PR2"} : std::vector<std::string>{"/MY40", "/PR2"});
    ChildProcess& child = shell.process();
    ASSERT_TRUE(reachPause(child, pty.master(), pty, 1));
    pty.type("\x1a");
    EXPECT_EQ(shell.report(), "stopped, put back\n");
    // The shell's own settings now (no echo, as a line editor has it),
    // which the program, ending in the background, must leave as they are.
    struct termios shells = pty.settings();
    shells.c_lflag &= static_cast<tcflag_t>(~ECHO);
    if (tostop) shells.c_lflag |= TOSTOP;
    ASSERT_EQ(tcsetattr(pty.slave(), TCSANOW, &shells), 0);
    shell.tell('k');
    EXPECT_TRUE(child.exitedWith(100 + SIGTERM)) << child.describeStatus();
    EXPECT_EQ(pty.settings().c_lflag, shells.c_lflag);
  }
}

// A stop the program cannot catch, under a shell that keeps no terminal
// settings of its own, leaves the one-key mode on; ended from the
// background, the program undoes that mode, and only that.
TEST(Keyboard, StoppedUncaughtAtAPauseAndEndedFromTheBackgroundTheKeyModeIsUndone) {
  PseudoTerminal pty;
  JobShell shell(pty, {"/MY40", "/PR2"}, JobShell::Settings::keptNone);
  ChildProcess& child = shell.process();
  ASSERT_TRUE(reachPause(child, pty.master(), pty, 1));
  ASSERT_EQ(kill(-shell.jobGroup(), SIGSTOP), 0);
  EXPECT_EQ(shell.report(), "stopped, one-key mode\n");
  shell.tell('k');
  EXPECT_TRUE(child.exitedWith(100 + SIGTERM)) << child.describeStatus();
  EXPECT_TRUE(pty.asBefore());
}

// Started in the background, the program stops at its first pause, before
// it takes the terminal's settings, which are the shell's line editor's
// then. Ended from the shell there, it ends by the signal; brought to the
// foreground, it takes the settings it finds then and puts those back.
// Either way the terminal is left as the shell has it.
TEST(Keyboard, StartedInTheBackgroundTheProgramWaitsAtItsFirstPauseForTheForeground) {
  for (const char word : {'k', 'c'}) {
    SCOPED_TRACE(word == 'k' ? "ended there" : "brought to the foreground");
    PseudoTerminal pty;
    JobShell shell(pty, {"/MY40", "/PR2"}, JobShell::Settings::putBack, JobShell::Start::background);
    ChildProcess& child = shell.process();
    EXPECT_EQ(shell.report(), "stopped, one-key mode\n");  // the editor's
    shell.tell(word);
    if (word == 'c') {
      ASSERT_TRUE(reachPause(child, pty.master(), pty, 1));
      pty.type("q");
    }
    EXPECT_TRUE(child.exitedWith(word == 'k' ? 100 + SIGTERM : 0)) << child.describeStatus();
    EXPECT_TRUE(pty.asBefore());
  }
}

TEST(Keyboard, OnceStandardInputIsUsedUpTheKeyComesFromTheControllingTerminal) {
  // Standard input gives the first key and then ends at its byte 26; the
  // output goes to a pipe, so the prompt is seen only if collected output
  // is written before the wait.
  PseudoTerminal pty;
  const std::string input = std::string("x\x1a") + "yz";
  test_support::TempDir dir;
  const std::string inputFile = dir.file("keys", input);
  const std::vector<std::string> options = {"/MY40", "/PR2"};
  ChildProcess child(withSeed(options), [&] {
    pty.becomeControllingTerminal();
    int fd = open(inputFile.c_str(), O_RDONLY);
    dup2(fd, 0);
    close(fd);
    pty.closeInChild();
  });
  const std::string expected = inProcess(options, {'q'}, input);
  answerPauses(child, child.stdoutFd(), pty, {"q"}, expected, 2);
  EXPECT_TRUE(child.exitedWith(0)) << child.describeStatus();
  EXPECT_TRUE(pty.asBefore());
  EXPECT_EQ(child.out(), expected);
}

TEST(Keyboard, WithoutAnyTerminalEveryPauseGoesOnAtOnce) {
  // No controlling terminal, standard input empty:
  // pauses after every line, paragraph breaks before every sentence.
  const std::vector<std::string> options = {"/MY12", "/PR1", "/P0"};
  ChildProcess child(withSeed(options));
  EXPECT_TRUE(child.exitedWith(0)) << child.describeStatus();
  const std::string expected = inProcess(options, {});
  EXPECT_EQ(child.out(), expected);
  EXPECT_GE(countOf(expected, kPausePromptText), 12u);
  EXPECT_EQ(child.err(), "");
}

}  // namespace
}  // namespace jabberix
