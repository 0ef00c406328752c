// Runs the built program as a child process for whole-run tests: its
// standard output and error collected through pipes, any set-up the test
// needs done in the child before the program starts (a pseudo-terminal, a
// new session, a closed descriptor), and a generous limit after which a
// child that is still running is killed and the test fails. The limit only
// guards against a hang; no test asserts how long anything takes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/text_checks.h"

namespace jabberix::test_support {

inline constexpr std::chrono::seconds kHangLimit{90};
inline constexpr std::string_view kPausePromptText = "[Pause- Space=Continue, Q=Quit]";

/// Occupies any of descriptors 0 to 2 that the test process was started
/// without (CI may close standard input), so that pipes and terminals made
/// for a child never land there.
inline void occupyStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd)
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDWR);
}

/// In the child before the program starts: into dir, or out with status
/// 127 and the reason on standard error, which the test then shows.
inline void enterDirectory(const std::string& dir) {
  if (chdir(dir.c_str()) != 0) {
    std::fprintf(stderr, "chdir %s: %s\n", dir.c_str(), std::strerror(errno));
    _exit(127);
  }
}

/// In the child: into dir, as enterDirectory, with standard input read from
/// the file of that name there.
inline void enterDirectoryWithInput(const std::string& dir, const char* inputName) {
  enterDirectory(dir);
  int in = open(inputName, O_RDONLY);
  if (in < 0) {
    std::fprintf(stderr, "open %s: %s\n", inputName, std::strerror(errno));
    _exit(127);
  }
  dup2(in, 0);
  close(in);
}

/// The program (or another one, for a test that runs a shell) started with
/// the given arguments, in a new session with no controlling terminal.
/// Standard input is /dev/null and standard output and error are pipes
/// unless the set-up, which runs in the child just before the program is
/// started, arranges otherwise.
class ChildProcess {
 public:
  using SetUp = std::function<void()>;

  explicit ChildProcess(const std::vector<std::string>& arguments, const SetUp& setUp = {},
                        const std::string& program = JABBERIX_BINARY)
      : deadline_(std::chrono::steady_clock::now() + kHangLimit) {
    occupyStandardDescriptors();
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      for (int fd : {null, out[0], out[1], err[0], err[1]})
        if (fd > 2) close(fd);
      // Every signal at its default and none blocked, whatever the tests
      // were started with (a background job of a script ignores SIGINT).
      for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      // A session of its own, without a controlling terminal unless the
      // set-up gives it one: a pause never waits on the terminal the tests
      // were started from.
      setsid();
      if (setUp) setUp();
      std::vector<char*> raw;
      for (std::string& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      execv(raw[0], raw.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
    watch(outFd_);
    watch(errFd_);
  }
  ~ChildProcess() {
    if (!finished_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {outFd_, errFd_})
      if (fd >= 0) close(fd);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  int stdoutFd() const { return outFd_; }

  /// Collects what the child writes on fd too (a pseudo-terminal's master,
  /// which stays the caller's to close).
  void watch(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    sources_.emplace(fd, std::string());
  }
  /// Closes the reading end of the child's standard output, as a reader
  /// that goes away does.
  void closeStdout() {
    sources_.erase(outFd_);
    close(outFd_);
    outFd_ = -1;
  }
  const std::string& text(int fd) { return sources_[fd]; }
  const std::string& out() { return sources_[outFd_]; }
  const std::string& err() { return sources_[errFd_]; }

  /// Collects output until done() holds; false (and the child killed) when
  /// the limit passes first.
  bool collectUntil(const std::function<bool()>& done) {
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline_) {
        ADD_FAILURE() << "the program did not get there in time and was killed; output so far:\n" << out();
        kill(pid_, SIGKILL);
        return false;
      }
      pump(20);
    }
    return true;
  }
  /// Collects output until the text holds needle at least `times` times.
  bool collectUntilSeen(int fd, std::string_view needle, std::size_t times = 1) {
    return collectUntil([&] { return countOf(sources_[fd], needle) >= times; });
  }

  /// Waits for the child to end, collecting everything it writes. Returns
  /// its wait status; a child still running at the limit is killed and the
  /// test fails.
  int wait() {
    if (finished_) return status_;
    collectUntil([&] {
      pid_t done = waitpid(pid_, &status_, WNOHANG);
      return done == pid_;
    });
    if (!finished_) {
      // Killed at the limit: reap it.
      if (waitpid(pid_, &status_, WNOHANG) != pid_) waitpid(pid_, &status_, 0);
    }
    finished_ = true;
    drain();
    return status_;
  }

  bool exitedWith(int code) {
    int s = wait();
    return WIFEXITED(s) && WEXITSTATUS(s) == code;
  }
  bool killedBy(int sig) {
    int s = wait();
    return WIFSIGNALED(s) && WTERMSIG(s) == sig;
  }
  std::string describeStatus() {
    int s = wait();
    if (WIFEXITED(s)) return "exit status " + std::to_string(WEXITSTATUS(s));
    if (WIFSIGNALED(s)) return std::string("signal ") + strsignal(WTERMSIG(s));
    return "wait status " + std::to_string(s);
  }

 private:
  /// Waits up to ms for output on any source and takes what is there.
  void pump(int ms) {
    std::vector<pollfd> fds;
    for (auto& [fd, text] : sources_) fds.push_back(pollfd{fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), ms) > 0) drain(true);
  }
  /// Takes what is there; with once, at most one buffer from each source,
  /// so that a test that waits for a few bytes never reads on and on while
  /// a fast writer keeps up (the program would finish meanwhile).
  void drain(bool once = false) {
    char buffer[65536];
    for (auto& [fd, text] : sources_) {
      for (bool more = true; more; more = !once) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
          text.append(buffer, static_cast<std::size_t>(got));
          continue;
        }
        if (got < 0 && errno == EINTR) continue;
        break;  // end, nothing more for now, or a hung-up terminal
      }
    }
  }

  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  std::map<int, std::string> sources_;
  std::chrono::steady_clock::time_point deadline_;
  bool finished_ = false;
  int status_ = 0;
};

/// What a whole run left: its exit status (-1 when it did not exit but was
/// ended by a signal) and everything it wrote.
struct BinaryRun {
  int status = -1;
  std::string out;
  std::string err;
};

/// Runs the program to its end with these bytes on standard input (a file
/// of them, so that the program may read it at its own pace).
inline BinaryRun runBinary(const std::vector<std::string>& arguments, const std::string& standardInput = "") {
  occupyStandardDescriptors();
  std::string name = (std::filesystem::temp_directory_path() / "jabberix-input-XXXXXX").string();
  int fd = mkstemp(name.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  for (std::size_t done = 0; done < standardInput.size();) {
    ssize_t n = write(fd, standardInput.data() + done, standardInput.size() - done);
    if (n <= 0) throw std::runtime_error("cannot write the standard input file");
    done += static_cast<std::size_t>(n);
  }
  BinaryRun run;
  {
    ChildProcess child(arguments, [fd] {
      lseek(fd, 0, SEEK_SET);
      dup2(fd, STDIN_FILENO);
      close(fd);
    });
    int wstatus = child.wait();
    if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
    run.out = child.out();
    run.err = child.err();
  }
  close(fd);
  unlink(name.c_str());
  return run;
}

/// A pseudo-terminal that passes output bytes through unchanged (no line
/// end translation), so that what the program writes can be compared byte
/// for byte. The test keeps both ends: the master to type on and read from,
/// the slave to look at the terminal's settings.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    occupyStandardDescriptors();
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    struct termios t;
    tcgetattr(slave_, &t);
    t.c_oflag &= static_cast<tcflag_t>(~OPOST);
    tcsetattr(slave_, TCSANOW, &t);
    tcgetattr(slave_, &initial_);
  }
  ~PseudoTerminal() {
    close(master_);
    close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int master() const { return master_; }
  int slave() const { return slave_; }

  /// In the child (already the leader of a session of its own): this
  /// becomes its controlling terminal.
  void becomeControllingTerminal() const { ioctl(slave_, TIOCSCTTY, 0); }
  /// In the child: fd 0 (input), fd 1 (output) or both on the terminal;
  /// fd 2 stays the pipe the test reads.
  void attach(bool input, bool output) const {
    if (input) dup2(slave_, 0);
    if (output) dup2(slave_, 1);
  }
  /// In the child: the test's own copies are not the program's business.
  void closeInChild() const {
    close(master_);
    close(slave_);
  }
  /// In the child: the terminal as controlling terminal, standard input
  /// and standard output, as a program started from a shell on it has it.
  void takeOverInChild() const {
    becomeControllingTerminal();
    attach(true, true);
    closeInChild();
  }

  void type(std::string_view bytes) const {
    while (!bytes.empty()) {
      ssize_t done = write(master_, bytes.data(), bytes.size());
      if (done < 0 && errno == EINTR) continue;
      if (done <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(done));
    }
  }

  struct termios settings() const {
    struct termios t {};
    tcgetattr(slave_, &t);
    return t;
  }
  /// True while the terminal is in the one-key mode: no echo, no lines.
  bool inKeyMode() const {
    struct termios t = settings();
    return (t.c_lflag & (ECHO | ICANON)) == 0;
  }
  /// The settings the terminal had before the program ran.
  bool asBefore() const {
    struct termios t = settings();
    return t.c_lflag == initial_.c_lflag && t.c_iflag == initial_.c_iflag && t.c_oflag == initial_.c_oflag &&
           t.c_cc[VMIN] == initial_.c_cc[VMIN] && t.c_cc[VTIME] == initial_.c_cc[VTIME];
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  struct termios initial_ {};
};

}  // namespace jabberix::test_support
