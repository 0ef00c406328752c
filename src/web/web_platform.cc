/*
 * Carries out the platform interface through the host's C calls, turning their negative errno
 * results into exceptions for streams and into positive error numbers for the file tree. Program
 * output passes from the buffered output through the sink to the host, and standard input flushes
 * that output before it reads on a terminal. Writes and key waits share one counter with the
 * clock, so a cached time is dropped after either. A seed swaps the host's clock and random bytes
 * for the virtual clock.
 */
#include "web/web_platform.h"

#include <cerrno>
#include <cmath>
#include <string>

#include "platform/failure.h"
#include "web/host.h"

namespace jabberix {

namespace {

/// Standard input from the host, asked for as the run reads it; what is
/// collected for a terminal is handed on first, since a read may wait for
/// the user.
class HostInputSource : public ByteSource {
 public:
  explicit HostInputSource(Output& out) : out_(out) {}
  std::size_t read(char* buffer, std::size_t size) override {
    if (out_.terminal()) out_.flush();
    const int got = jabberix_host_read_input(buffer, size);
    if (got < 0) throw IoFailure{"read standard input", -got};
    return static_cast<std::size_t>(got);
  }

 private:
  Output& out_;
};

/// An open file of the host's.
class HostFileSource : public ByteSource {
 public:
  HostFileSource(int handle, std::string name) : handle_(handle), name_(std::move(name)) {}
  ~HostFileSource() override {
    // A failure here is dropped, since a destructor must not throw; a caller who wants to hear of
    // it calls close() first.
    if (handle_ >= 0) jabberix_host_close(handle_);
  }
  HostFileSource(const HostFileSource&) = delete;
  HostFileSource& operator=(const HostFileSource&) = delete;

  std::size_t read(char* buffer, std::size_t size) override {
    const int got = jabberix_host_read(handle_, buffer, size);
    if (got < 0) throw IoFailure{"read " + name_, -got};
    return static_cast<std::size_t>(got);
  }
  void close() override {
    if (handle_ < 0) return;
    const int result = jabberix_host_close(handle_);
    // Cleared before the throw, so that the destructor does not close the same handle a second
    // time.
    handle_ = -1;
    if (result < 0) throw IoFailure{"close " + name_, -result};
  }

 private:
  int handle_;
  std::string name_;
};

// Takes codes of 0 and up only; callers turn a negative one into an error first.
FileKind kindOfCode(int code) {
  if (code == 0) return FileKind::Regular;
  if (code == 1) return FileKind::Directory;
  return FileKind::Other;
}

std::string joined(const std::string& directory, std::string_view entry) {
  std::string path = directory;
  // An empty directory means the working directory, so the entry stays a relative name instead of
  // becoming "/name".
  if (!path.empty() && path.back() != '/') path += '/';
  path += entry;
  return path;
}

/// A directory's names, taken from the host once when it is opened.
class HostListing : public DirectoryListing {
 public:
  HostListing(std::string path, std::string names) : path_(std::move(path)), names_(std::move(names)) {}
  int forEachEntry(const std::function<void(const DirectoryEntry&)>& visit) override {
    std::string_view rest = names_;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\0');
      const std::string_view name = rest.substr(0, end);
      if (name != "." && name != "..") visit(DirectoryEntry{name, std::nullopt});
      // Without this break, npos + 1 would wrap to 0, nothing would be removed and the loop would
      // never end.
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    return 0;
  }
  int kindOf(std::string_view entry, FileKind* kind) override {
    const std::string path = joined(path_, entry);
    const int code = jabberix_host_stat(path.data(), path.size(), 1);
    if (code < 0) return -code;
    *kind = kindOfCode(code);
    return 0;
  }

 private:
  std::string path_;
  std::string names_;
};

}  // namespace

// Links are not followed, so a link whose target is missing still exists; any error counts as
// absence.
bool HostFileTree::exists(const std::string& path) { return jabberix_host_stat(path.data(), path.size(), 0) >= 0; }

int HostFileTree::kindOf(const std::string& path, FileKind* kind) {
  const int code = jabberix_host_stat(path.data(), path.size(), 1);
  if (code < 0) return -code;
  *kind = kindOfCode(code);
  return 0;
}

std::unique_ptr<DirectoryListing> HostFileTree::openDirectory(const std::string& path, int* error) {
  const int size = jabberix_host_list(path.data(), path.size());
  if (size < 0) {
    *error = -size;
    return nullptr;
  }
  *error = 0;
  // The size counts the ending NULs: "a" and "b" take 4 bytes. The names must be taken before
  // another listing replaces them at the host.
  std::string names(static_cast<std::size_t>(size), '\0');
  jabberix_host_take_listing(names.data());
  return std::make_unique<HostListing>(path, std::move(names));
}

std::unique_ptr<ByteSource> HostFileTree::openFile(const std::string& path, std::string_view name, int* error) {
  const int handle = jabberix_host_open(path.data(), path.size());
  if (handle < 0) {
    *error = -handle;
    return nullptr;
  }
  // A pipe or a device in a regular file's place is let go again at once.
  const int kind = jabberix_host_kind(handle);
  *error = kind < 0 ? -kind : kind == 0 ? 0 : kind == 1 ? EISDIR : kNotRegularFile;
  // Only a regular file leaves the error at 0, and only then does the handle pass to a source that
  // will close it.
  if (*error != 0) {
    jabberix_host_close(handle);
    return nullptr;
  }
  try {
    return std::make_unique<HostFileSource>(handle, std::string(name));
  } catch (...) {
    jabberix_host_close(handle);  // no memory for the source: the file is not kept open either
    throw;
  }
}

// Members are built in the header's order: the counter before the sink that refers to it, and the
// output before the input source that flushes it.
WebPlatform::WebPlatform(std::optional<std::uint32_t> seed)
    : sink_(readingsLeft_),
      output_(sink_, jabberix_host_is_terminal(1) == 1),
      input_(std::make_unique<HostInputSource>(output_)),
      inputIsTerminal_(jabberix_host_is_terminal(0) == 1) {
  if (seed) virtualClock_.emplace(*seed);
}

void WebPlatform::HostSink::write(const char* data, std::size_t size) {
  // Reset before the call, so that the clock is asked afresh even when the write throws.
  readingsLeft_ = 0;
  const int result = jabberix_host_write(1, data, size);
  if (result == -EPIPE) throw OutputClosed{};
  if (result < 0) throw IoFailure{"write standard output", -result, true};
}

std::uint32_t WebPlatform::hostHundredths() {
  if (readingsLeft_ > 0) {
    --readingsLeft_;
    return lastReading_;
  }
  // This reading is the first of 16, so 15 more may reuse it.
  readingsLeft_ = kReadingsPerAsk - 1;
  const double now = jabberix_host_now();
  // The second test catches a clock set back to before the shift was last asked for.
  if (now >= zoneUntil_ || now < zoneUntil_ - 1000) {
    zoneShift_ = jabberix_host_zone_shift(now);
    zoneUntil_ = now + 1000;
  }
  const auto local = static_cast<std::int64_t>(std::floor((now + zoneShift_) / 10));
  const std::int64_t day = kHundredthsPerDay;
  // The remainder of a negative count is negative; adding a day first brings it into range, so -1
  // becomes the day's last hundredth.
  lastReading_ = static_cast<std::uint32_t>((local % day + day) % day);
  return lastReading_;
}

std::uint32_t WebPlatform::hundredthsSinceMidnight() {
  if (virtualClock_) return virtualClock_->hundredths();
  return hostHundredths();
}

TimeOfDay WebPlatform::timeOfDay() { return timeOfDayFromHundredths(hundredthsSinceMidnight()); }

std::uint32_t WebPlatform::timerTicks() { return ticksFromHundredths(hundredthsSinceMidnight()); }

std::optional<std::uint8_t> WebPlatform::unpredictableByte() {
  if (virtualClock_) return std::nullopt;
  // The pool starts out marked as used up, so the first call fills it.
  if (poolUsed_ == pool_.size()) {
    jabberix_host_random(pool_.data(), pool_.size());
    poolUsed_ = 0;
  }
  return pool_[poolUsed_++];
}

void WebPlatform::writeError(std::string_view line) {
  jabberix_host_write(2, line.data(), line.size());  // nowhere left to report a failure to
}

std::uint8_t WebPlatform::readKey(std::string_view prompt) {
  output_.flush();
  // The flush may have had nothing to write, so the wait for a key needs its own reset.
  readingsLeft_ = 0;
  // Standard output on a terminal shows its own prompt.
  const int show = output_.terminal() ? 0 : 1;
  if (inputIsTerminal_ && !input_.hasBuffered() && !input_.endReached()) {
    // Nothing typed ahead: the key comes straight from the terminal.
    const int key = jabberix_host_key(prompt.data(), prompt.size(), show, 1);
    if (key >= 0) return static_cast<std::uint8_t>(key);
  } else if (!input_.atEnd()) {
    return static_cast<std::uint8_t>(input_.takeByte());
  }
  // Standard input is used up: ask the terminal, if there is one.
  const int key = jabberix_host_key(prompt.data(), prompt.size(), show, 0);
  // With no key to be had, a space stands in for one, and the run does not wait forever.
  return key < 0 ? ' ' : static_cast<std::uint8_t>(key);
}

}  // namespace jabberix
