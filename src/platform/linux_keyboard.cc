#include "platform/linux_keyboard.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace jabberix {

namespace {

// What the signal handlers need while a key is awaited: the terminal, the
// settings to put back, and the key-reading settings to put on again after
// the program was stopped and continued. Signal handlers can reach nothing
// else, so this is the one piece of state outside the program's records.
// It is written only while the handled signals are blocked.
volatile sig_atomic_t gRawFd = -1;
struct termios gSaved;
struct termios gRaw;

// Every signal handled during the wait: those that end the program (the
// terminal is put back, then the signal takes its default course, so the
// parent sees the program ended by it), and the stop from the keyboard
// (Ctrl-Z) with the continue that follows it.
constexpr int kHandledSignals[] = {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGTSTP, SIGCONT};

sigset_t handledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kHandledSignals) sigaddset(&set, sig);
  return set;
}

void setAttributes(int fd, const struct termios& t) {
  while (tcsetattr(fd, TCSANOW, &t) != 0 && errno == EINTR) {
  }
}

void restoreTerminal() {
  int fd = gRawFd;
  if (fd >= 0) setAttributes(fd, gSaved);
}

/// Puts the key-reading settings on again, but only while the program is in
/// the terminal's foreground: continued in the background it must not touch
/// the terminal (it is stopped again when it tries to read, and continued
/// once more when it is brought to the foreground).
void reapplyRaw() {
  int fd = gRawFd;
  if (fd >= 0 && tcgetpgrp(fd) == getpgrp()) setAttributes(fd, gRaw);
}

void restoreAndRaise(int sig) {
  restoreTerminal();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  // Blocked until this handler returns, then delivered with its default.
  raise(sig);
}

void stopWithTerminalRestored(int) {
  int savedErrno = errno;
  restoreTerminal();
  struct sigaction dfl {};
  struct sigaction mine;
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &mine);
  raise(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigset_t mask;
  sigprocmask(SIG_UNBLOCK, &stop, &mask);  // the program stops here
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  sigaction(SIGTSTP, &mine, nullptr);
  reapplyRaw();
  errno = savedErrno;
}

void continued(int) {
  int savedErrno = errno;
  reapplyRaw();
  errno = savedErrno;
}

/// Key-reading mode for the life of the object, with the handled signals
/// caught. A signal that the program was started with ignored stays
/// ignored (as under nohup, or for a background command of a script).
class RawMode {
 public:
  explicit RawMode(int fd) : fd_(fd) {
    struct termios saved;
    if (tcgetattr(fd, &saved) != 0) return;
    const sigset_t handled = handledSet();
    sigset_t mask;
    sigprocmask(SIG_BLOCK, &handled, &mask);
    gSaved = saved;
    gRaw = saved;
    gRaw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    gRaw.c_cc[VMIN] = 1;
    gRaw.c_cc[VTIME] = 0;
    for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
      const int sig = kHandledSignals[i];
      sigaction(sig, nullptr, &old_[i]);
      installed_[i] = old_[i].sa_handler != SIG_IGN;
      if (!installed_[i]) continue;
      struct sigaction sa {};
      sa.sa_mask = handled;
      if (sig == SIGTSTP) {
        sa.sa_handler = stopWithTerminalRestored;
        sa.sa_flags = SA_RESTART;
      } else if (sig == SIGCONT) {
        sa.sa_handler = continued;
        sa.sa_flags = SA_RESTART;
      } else {
        sa.sa_handler = restoreAndRaise;
      }
      sigaction(sig, &sa, nullptr);
    }
    gRawFd = fd;
    active_ = true;
    setAttributes(fd, gRaw);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
  }
  ~RawMode() {
    if (!active_) return;
    // Blocked while the terminal is put back and the old handlers return: a
    // signal that comes meanwhile is delivered afterwards, to them.
    const sigset_t handled = handledSet();
    sigset_t mask;
    sigprocmask(SIG_BLOCK, &handled, &mask);
    setAttributes(fd_, gSaved);
    gRawFd = -1;
    for (std::size_t i = 0; i < std::size(kHandledSignals); ++i)
      if (installed_[i]) sigaction(kHandledSignals[i], &old_[i], nullptr);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

 private:
  int fd_;
  bool active_ = false;
  struct sigaction old_[std::size(kHandledSignals)];
  bool installed_[std::size(kHandledSignals)] = {};
};

int readOne(int fd) {
  for (;;) {
    unsigned char c;
    ssize_t got = read(fd, &c, 1);
    if (got == 1) return c;
    if (got < 0 && errno == EINTR) continue;
    return -1;
  }
}

bool moreWithin(int fd, int milliseconds) {
  struct pollfd p {fd, POLLIN, 0};
  for (;;) {
    int n = poll(&p, 1, milliseconds);
    if (n < 0 && errno == EINTR) continue;
    return n > 0 && (p.revents & POLLIN) != 0;
  }
}

}  // namespace

int readTerminalKey(int fd) {
  RawMode raw(fd);
  int key = readOne(fd);
  if (key != 27) return key;
  if (!moreWithin(fd, 30)) return 27;
  // A cursor or function key: take the rest of its sequence.
  do {
    if (readOne(fd) < 0) break;
  } while (moreWithin(fd, 30));
  return 0;
}

}  // namespace jabberix
