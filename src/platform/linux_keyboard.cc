#include "platform/linux_keyboard.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace jabberix {

namespace {

// The terminal settings to put back if a signal ends the program during the
// wait. Signal handlers can reach nothing else, so this is the one piece of
// state outside the program's records.
volatile sig_atomic_t gRawFd = -1;
struct termios gSaved;

void restoreAndRaise(int sig) {
  if (gRawFd >= 0) tcsetattr(gRawFd, TCSANOW, &gSaved);
  signal(sig, SIG_DFL);
  raise(sig);
}

constexpr int kEndingSignals[] = {SIGINT, SIGHUP, SIGTERM, SIGQUIT};

/// Raw mode for the life of the object, with the ending signals caught.
class RawMode {
 public:
  explicit RawMode(int fd) : fd_(fd) {
    if (tcgetattr(fd, &gSaved) != 0) return;
    struct termios raw = gSaved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    struct sigaction sa {};
    sa.sa_handler = restoreAndRaise;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
      sigaction(kEndingSignals[i], &sa, &old_[i]);
    gRawFd = fd;
    tcsetattr(fd, TCSANOW, &raw);
  }
  ~RawMode() {
    if (gRawFd < 0) return;
    tcsetattr(fd_, TCSANOW, &gSaved);
    gRawFd = -1;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
      sigaction(kEndingSignals[i], &old_[i], nullptr);
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

 private:
  int fd_;
  struct sigaction old_[std::size(kEndingSignals)];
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
