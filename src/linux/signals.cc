#include "linux/signals.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace jabberix {

namespace {

// What the handlers need: the terminal a KeyMode holds and the settings to
// put back (and the key-reading settings to put on again after a stop), the
// standard output, the farewell bytes, and the actions the signals had
// before. Handlers can reach nothing else, so this is the one piece of state
// outside the program's records. The terminal's part is written only while
// the signals that read it are blocked; the output is published through its
// pointer and the farewell through its length.
volatile sig_atomic_t gKeyModeFd = -1;
struct termios gSaved;
struct termios gRaw;

volatile sig_atomic_t gOutputFd = -1;
const Output* volatile gOutput = nullptr;

volatile sig_atomic_t gFarewellFd = -1;
volatile sig_atomic_t gFarewellSize = 0;
char gFarewell[kMaxSignalFarewell];

struct sigaction gPrevious[NSIG];
bool gInstalled = false;

// What the terminal shows again once the program goes on after a stop from
// the keyboard, and whether such a stop has left it to be shown.
volatile sig_atomic_t gResumeFd = -1;
volatile sig_atomic_t gResumeSize = 0;
char gResume[kMaxSignalResume];
volatile sig_atomic_t gResumeOwed = 0;

/// The signals whose default action ends the program, besides the
/// real-time ones and SIGXFSZ (caught apart); SIGKILL cannot be caught.
constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,   SIGUSR1, SIGSEGV,
    SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR, SIGSYS,
};

/// Faults that the program's own instruction raises: returning from the
/// handler runs the instruction again, and it faults again with the
/// restored action.
bool isFault(int sig, const siginfo_t* info) {
  return (sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE) && info != nullptr &&
         info->si_code > 0;
}

/// Every signal a handler here reads the shared state in: blocked while that
/// state changes and while a handler runs.
sigset_t handledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
  sigaddset(&set, SIGXFSZ);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  return set;
}

void setAttributes(int fd, const struct termios& t) {
  while (tcsetattr(fd, TCSANOW, &t) != 0 && errno == EINTR) {
  }
}

/// Whether the program is in the foreground of the terminal: it may change
/// the terminal's settings without being stopped for it. A terminal that
/// is not the controlling one has no foreground, and any process may.
bool inForeground(int fd) {
  const pid_t group = tcgetpgrp(fd);
  return group < 0 || group == getpgrp();
}

/// Whether the terminal's settings are still the program's key-reading
/// ones, and no others: another program's (a shell's line editor takes
/// more from the input flags) are not.
bool holdsKeyMode(int fd) {
  struct termios now;
  return tcgetattr(fd, &now) == 0 && now.c_iflag == gRaw.c_iflag && now.c_oflag == gRaw.c_oflag &&
         now.c_cflag == gRaw.c_cflag && now.c_lflag == gRaw.c_lflag && now.c_cc[VMIN] == gRaw.c_cc[VMIN] &&
         now.c_cc[VTIME] == gRaw.c_cc[VTIME];
}

/// Puts the terminal's settings back. In the background (a job stopped at a
/// pause, then ended from its shell) the terminal is another's: only the
/// key-reading settings that a stop the program could not catch (SIGSTOP)
/// left on are undone, also when another program happens to hold exactly
/// the same, so that a shell is never left without echo. The handlers run
/// with SIGTTOU blocked, so that a change from the background does not stop
/// them.
void restoreTerminal() {
  int fd = gKeyModeFd;
  if (fd >= 0 && (inForeground(fd) || holdsKeyMode(fd))) setAttributes(fd, gSaved);
}

/// How long the handler's last writes may take in all: long enough for a
/// slow connection to take a few bytes, short enough that a terminal
/// whose output is held (by its stop key, or a stalled connection) does
/// not keep the program from ending.
constexpr long kLastWritesMilliseconds = 1500;

/// The most bytes a write asks for. The handler writes to a terminal: one
/// that says it takes bytes has room for 256 at least, and a line end may
/// take two; a pipe, in the tests, a page.
constexpr std::size_t kLastWritePiece = 128;

/// Milliseconds on the monotonic clock.
long long nowMilliseconds() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

/// Bytes to fd, until they are written or the deadline (nowMilliseconds())
/// passes. Each write first waits, until the deadline at most, for the
/// descriptor to take bytes, and asks no more than it then takes at once,
/// so that a blocking descriptor does not block.
void writeQuickly(int fd, const char* data, std::size_t size, long long deadline) {
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < size) {
    const long long left = deadline - nowMilliseconds();
    if (left <= 0) return;
    struct pollfd p {fd, POLLOUT, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (p.revents & POLLOUT) == 0) return;
    const ssize_t n = write(fd, data + done, std::min(size - done, kLastWritePiece));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      continue;
    } else {
      return;
    }
  }
}

void writeOutput(long long deadline) {
  const Output* out = gOutput;
  if (out == nullptr) return;
  const std::string_view collected = out->collected();
  writeQuickly(gOutputFd, collected.data(), collected.size(), deadline);
}

void writeFarewell(long long deadline) {
  writeQuickly(gFarewellFd, gFarewell, static_cast<std::size_t>(gFarewellSize), deadline);
}

void endBySignal(int sig, siginfo_t* info, void*) {
  const int savedErrno = errno;
  const long long deadline = nowMilliseconds() + kLastWritesMilliseconds;
  writeOutput(deadline);
  writeFarewell(deadline);
  restoreTerminal();
  sigaction(sig, &gPrevious[sig], nullptr);
  if (!isFault(sig, info)) {
    raise(sig);
    // Delivered as soon as it is unblocked, with the action it had before.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
  }
  errno = savedErrno;
}

/// SIGXFSZ: the kernel sends its own as from this very process (SI_USER
/// and this process's id), and the write that raised it then fails with
/// EFBIG; any other ends the program.
void fileSizeExceeded(int sig, siginfo_t* info, void* context) {
  if (info != nullptr && (info->si_code > 0 || info->si_pid == getpid())) return;
  endBySignal(sig, info, context);
}

/// After a continue in the terminal's foreground: the key-reading settings
/// on again, if a KeyMode lives, and after a stop from the keyboard what the
/// terminal showed then (the colour in effect, a pause's prompt). Continued
/// in the background the program leaves the terminal alone: it is stopped
/// again when it tries to read, and continued once more in the foreground.
void goOn(long long deadline) {
  const int keys = gKeyModeFd;
  if (keys >= 0 && inForeground(keys)) setAttributes(keys, gRaw);
  const int shown = gResumeFd;
  if (gResumeOwed == 0 || (shown >= 0 && !inForeground(shown))) return;
  gResumeOwed = 0;
  writeQuickly(shown, gResume, static_cast<std::size_t>(gResumeSize), deadline);
}

/// Ctrl-Z: the terminal as the user left it, in its own colours, for the
/// shell; then the stop itself, by the default action.
void stopFromKeyboard(int) {
  const int savedErrno = errno;
  restoreTerminal();
  writeFarewell(nowMilliseconds() + kLastWritesMilliseconds);
  gResumeOwed = 1;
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
  goOn(nowMilliseconds() + kLastWritesMilliseconds);
  errno = savedErrno;
}

void continued(int) {
  const int savedErrno = errno;
  goOn(nowMilliseconds() + kLastWritesMilliseconds);
  errno = savedErrno;
}

/// Puts the action on sig and keeps the one it had before, in one call; an
/// ignored signal gets its ignoring back at once. The caller blocks the
/// signals meanwhile, so none is delivered to the action in between: one
/// that comes then stays pending, and setting SIG_IGN again discards it, as
/// ignoring it all along would have.
void catchUnlessIgnored(int sig, const struct sigaction& action) {
  struct sigaction& previous = gPrevious[sig];
  if (sigaction(sig, &action, &previous) != 0) return;
  if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) {
    sigaction(sig, &previous, nullptr);
  }
}

/// The action of a handler that may end the program: the handled signals
/// blocked while it runs, and SIGTTOU, so that its last writes and the
/// terminal's settings may go out from the background (a stopped job ended
/// from its shell, under `stty tostop` too) without stopping it there; on
/// the alternate stack when one is set (a sanitizer sets one), so that an
/// overflowed stack still reaches the action that reports it.
struct sigaction endingAction(void (*handler)(int, siginfo_t*, void*), const sigset_t& handled) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  action.sa_mask = handled;
  sigaddset(&action.sa_mask, SIGTTOU);
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  return action;
}

}  // namespace

void installSignalHandlers() {
  if (gInstalled) return;
  gInstalled = true;
  const sigset_t handled = handledSet();
  // One call per signal, not a query and then a change: the start of a
  // short run spends a good part of its system calls here.
  sigset_t mask;
  sigprocmask(SIG_BLOCK, &handled, &mask);
  const struct sigaction ending = endingAction(endBySignal, handled);
  for (int sig : kEndingSignals) catchUnlessIgnored(sig, ending);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) catchUnlessIgnored(sig, ending);
  // The stop from the keyboard and the continue after it, with the same
  // mask: their writes and settings go out from the background too.
  struct sigaction stopping {};
  stopping.sa_handler = stopFromKeyboard;
  stopping.sa_mask = ending.sa_mask;
  stopping.sa_flags = SA_RESTART;
  catchUnlessIgnored(SIGTSTP, stopping);
  struct sigaction continuing = stopping;
  continuing.sa_handler = continued;
  catchUnlessIgnored(SIGCONT, continuing);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
}

void catchFileSizeSignal() {
  const sigset_t handled = handledSet();
  sigset_t mask;
  sigprocmask(SIG_BLOCK, &handled, &mask);
  catchUnlessIgnored(SIGXFSZ, endingAction(fileSizeExceeded, handled));
  sigprocmask(SIG_SETMASK, &mask, nullptr);
}

void setSignalOutput(int fd, const Output* out) {
  if (fd >= 0) installSignalHandlers();
  gOutput = nullptr;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gOutputFd = fd;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gOutput = fd >= 0 ? out : nullptr;
}

void setSignalFarewell(int fd, std::string_view bytes) {
  const std::size_t size = std::min(bytes.size(), kMaxSignalFarewell);
  // Withdrawn while it changes, then published whole.
  gFarewellSize = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (size > 0) std::memcpy(gFarewell, bytes.data(), size);
  gFarewellFd = fd;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gFarewellSize = static_cast<sig_atomic_t>(fd >= 0 ? size : 0);
}

void setSignalResume(int fd, std::string_view bytes) {
  const std::size_t size = std::min(bytes.size(), kMaxSignalResume);
  // Read by the stop and continue handlers only, which wait meanwhile.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTSTP);
  sigaddset(&stops, SIGCONT);
  sigset_t mask;
  sigprocmask(SIG_BLOCK, &stops, &mask);
  if (size > 0) std::memcpy(gResume, bytes.data(), size);
  gResumeSize = static_cast<sig_atomic_t>(size);
  gResumeFd = fd;
  sigprocmask(SIG_SETMASK, &mask, nullptr);
}

KeyMode::KeyMode(int fd) : fd_(fd) {
  struct termios saved;
  if (tcgetattr(fd, &saved) != 0) return;
  // From the background, the settings read are another's (a shell's line
  // editor's, as it waits for the next command), not those to put back:
  // the job stops itself as the terminal would stop it for the change,
  // until it is in the foreground, and then reads them anew. (Where the
  // stop is ignored or blocked, the loop soon ends.)
  for (int tries = 0; tries < 8 && !inForeground(fd); ++tries) {
    kill(0, SIGTTOU);
    if (tcgetattr(fd, &saved) != 0) return;
  }
  installSignalHandlers();
  const sigset_t handled = handledSet();
  sigset_t mask;
  sigprocmask(SIG_BLOCK, &handled, &mask);
  gSaved = saved;
  gRaw = saved;
  gRaw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  gRaw.c_cc[VMIN] = 1;
  gRaw.c_cc[VTIME] = 0;
  gKeyModeFd = fd;
  active_ = true;
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  // With the signals let through: from the background the change stops the
  // program until it is in the foreground, and a signal that ends it
  // meanwhile (a shell's kill, which continues it too) must reach it.
  setAttributes(fd, gRaw);
}

KeyMode::~KeyMode() {
  if (!active_) return;
  // Blocked while the terminal is put back: a signal that comes meanwhile
  // is delivered afterwards, and finds no key mode to undo.
  const sigset_t handled = handledSet();
  sigset_t mask;
  sigprocmask(SIG_BLOCK, &handled, &mask);
  setAttributes(fd_, gSaved);
  gKeyModeFd = -1;
  sigprocmask(SIG_SETMASK, &mask, nullptr);
}

}  // namespace jabberix
