#include "linux/linux_platform.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/failure.h"
#include "linux/fd_source.h"
#include "linux/linux_keyboard.h"
#include "linux/signals.h"
#include "linux/wait_ready.h"

namespace jabberix {

void reserveStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

namespace {

/// Standard input that hands on what is collected for a terminal before each
/// read: a read may wait for the user, who must see everything before it.
class StandardInputSource : public ByteSource {
 public:
  explicit StandardInputSource(Output& out) : out_(out), fd_(STDIN_FILENO, std::string(), false) {}
  std::size_t read(char* buffer, std::size_t size) override {
    if (out_.terminal()) out_.flush();
    return fd_.read(buffer, size);
  }

 private:
  Output& out_;
  FdSource fd_;
};

/// True when SIGPIPE is ignored (so the program was started): a broken pipe
/// is then a failure to report. Blocked instead, it still ends the run
/// quietly.
bool pipeSignalIgnored() {
  struct sigaction action {};
  return sigaction(SIGPIPE, nullptr, &action) == 0 && (action.sa_flags & SA_SIGINFO) == 0 &&
         action.sa_handler == SIG_IGN;
}

}  // namespace

LinuxPlatform::LinuxPlatform(std::optional<std::uint32_t> seed)
    : output_(sink_, isatty(STDOUT_FILENO) == 1),
      input_(std::make_unique<StandardInputSource>(output_)),
      inputIsTerminal_(isatty(STDIN_FILENO) == 1) {
  if (seed) {
    virtualClock_.emplace(*seed);
  } else {
    systemClock_.emplace();
    randomPool_.emplace();
  }
  // A signal that ends the program shows the line under way on a terminal.
  if (output_.terminal()) setSignalOutput(STDOUT_FILENO, &output_);
}

LinuxPlatform::~LinuxPlatform() {
  if (output_.terminal()) setSignalOutput(-1, nullptr);
}

void LinuxPlatform::StdoutSink::write(const char* data, std::size_t size) {
  const int error = writeAll(STDOUT_FILENO, data, size);
  if (error == EPIPE && !pipeSignalIgnored()) throw OutputClosed{};
  if (error != 0) throw IoFailure{"write standard output", error, true};
}

std::uint32_t LinuxPlatform::clockReading() {
  return virtualClock_ ? virtualClock_->hundredths() : systemClock_->hundredths();
}

std::uint32_t LinuxPlatform::hundredthsSinceMidnight() { return clockReading(); }

TimeOfDay LinuxPlatform::timeOfDay() { return timeOfDayFromHundredths(clockReading()); }

std::uint32_t LinuxPlatform::timerTicks() { return ticksFromHundredths(clockReading()); }

std::optional<std::uint8_t> LinuxPlatform::unpredictableByte() {
  if (!randomPool_) return std::nullopt;
  return randomPool_->take();
}

void LinuxPlatform::writeError(std::string_view line) {
  // A failure leaves nowhere to report it to.
  writeAll(STDERR_FILENO, line.data(), line.size());
}

void LinuxPlatform::setSignalFarewell(std::string_view bytes) {
  if (output_.terminal()) jabberix::setSignalFarewell(STDOUT_FILENO, bytes);
}

void LinuxPlatform::setSignalResume(std::string_view bytes) {
  if (output_.terminal()) jabberix::setSignalResume(STDOUT_FILENO, bytes);
}

namespace {

/// Bytes to a terminal, as far as it takes them; a terminal that fails is
/// left alone, since this only shows what standard output already holds.
void showOnTerminal(int fd, std::string_view bytes) { writeAll(fd, bytes.data(), bytes.size()); }

/// The pause prompt on the terminal the key comes from, for the life of the
/// object, when standard output goes elsewhere: erased again, as standard
/// output's copy is, once the key is read.
class PromptOnTerminal {
 public:
  /// fd: a descriptor of that terminal that can be written, or -1.
  PromptOnTerminal(int fd, std::string_view prompt) : fd_(fd), size_(prompt.size()) {
    if (fd_ < 0) return;
    showOnTerminal(fd_, prompt);
    setSignalResume(fd_, prompt);  // shown again after a stop
  }
  ~PromptOnTerminal() {
    if (fd_ < 0) return;
    setSignalResume(-1, {});
    // Written in pieces of a fixed text: a destructor must not allocate (a
    // failed allocation here would end the program with an abort).
    static constexpr std::string_view kErase = "\b \b\b \b\b \b\b \b\b \b\b \b\b \b\b \b";
    constexpr std::size_t kStep = 3;
    for (std::size_t left = size_; left > 0;) {
      const std::size_t n = std::min(left, kErase.size() / kStep);
      showOnTerminal(fd_, kErase.substr(0, n * kStep));
      left -= n;
    }
  }
  PromptOnTerminal(const PromptOnTerminal&) = delete;
  PromptOnTerminal& operator=(const PromptOnTerminal&) = delete;

 private:
  int fd_;
  std::size_t size_;
};

/// A descriptor for writing to the terminal that standard input is: fd 0
/// itself when it was opened for writing too (as a shell opens it), else the
/// terminal opened anew. -1 when neither works; *opened says whether the
/// caller must close it.
int standardInputTerminalForWriting(bool& opened) {
  opened = false;
  const int mode = fcntl(STDIN_FILENO, F_GETFL);
  if (mode >= 0 && (mode & O_ACCMODE) != O_RDONLY) return STDIN_FILENO;
  const char* name = ttyname(STDIN_FILENO);
  if (name == nullptr) return -1;
  const int fd = open(name, O_WRONLY | O_CLOEXEC | O_NOCTTY);
  opened = fd >= 0;
  return fd;
}

}  // namespace

std::uint8_t LinuxPlatform::readKey(std::string_view prompt) {
  output_.flush();
  // Standard output on a terminal shows its own prompt.
  const bool showPrompt = !output_.terminal();
  if (inputIsTerminal_ && !input_.hasBuffered() && !input_.endReached()) {
    // Nothing typed ahead: the key comes straight from the terminal, which
    // must not be read in its line mode first.
    int key = -1;
    {
      bool opened = false;
      const int shown = showPrompt ? standardInputTerminalForWriting(opened) : -1;
      {
        PromptOnTerminal onTerminal(shown, prompt);
        key = readTerminalKey(STDIN_FILENO);
      }
      if (opened) close(shown);
    }
    if (key >= 0) return static_cast<std::uint8_t>(key);
  } else if (!input_.atEnd()) {
    return static_cast<std::uint8_t>(input_.takeByte());
  }
  // Standard input is used up: ask the controlling terminal, if any.
  int tty = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  const bool writable = tty >= 0;
  if (tty < 0) tty = open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (tty < 0) return ' ';
  int key = -1;
  {
    PromptOnTerminal onTerminal(showPrompt && writable ? tty : -1, prompt);
    key = readTerminalKey(tty);
  }
  close(tty);
  return key < 0 ? ' ' : static_cast<std::uint8_t>(key);
}

}  // namespace jabberix
