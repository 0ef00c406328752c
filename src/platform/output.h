// Standard output. Everything the program writes passes through one Output.
// The bytes are collected and handed on in large blocks; to a terminal they
// are handed on at every line end as well, so that each line shows the
// moment it is complete without one system call per byte. The bytes are the
// same either way.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace jabberix {

/// Where the collected bytes finally go. write() writes them all or throws
/// IoFailure (or OutputClosed for a broken pipe).
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void write(const char* data, std::size_t size) = 0;
};

class Output {
 public:
  /// terminal: what is collected is also handed on at every line end.
  Output(OutputSink& sink, bool terminal)
      : sink_(&sink), terminal_(terminal), buffer_(new char[kCapacity]) {}

  void put(char c) {
    if (plainLines_) [[unlikely]] {
      writePlain(std::string_view(&c, 1));
      return;
    }
    buffer_[used_] = c;
    publish(used_ + 1);
    if (used_ >= kBlockSize) flushBlock();
  }
  void write(std::string_view text) {
    // The common case in a few instructions: the babble writes pieces of a
    // few bytes each. Fewer than kBlockSize bytes are ever held between
    // calls, so any text up to kBlockSize long fits.
    if (plainLines_) [[unlikely]] {
      writePlain(text);
      return;
    }
    append(text);
  }
  /// Where the next byte goes, with kBlockSize bytes of room at least: a
  /// caller may copy there in fixed sizes, past the bytes it means, and
  /// then count in those with commit(). Not with plain lines on: the bytes
  /// copied there would pass by the spaces held.
  char* cursor() { return buffer_.get() + used_; }
  /// Counts in the first `size` bytes at cursor(), at most kBlockSize.
  void commit(std::size_t size) {
    publish(used_ + size);
    if (used_ >= kBlockSize) flushBlock();
  }
  /// Carriage return and line feed, the program's one line end. To a
  /// terminal the line is handed on with it.
  void lineEnd() {
    if (plainLines_) {
      heldSpaces_ = 0;
      append("\n");
    } else {
      append("\r\n");
    }
    if (terminal_) flush();
  }

  /// Hands everything collected to the sink. Called before every wait for a
  /// key, before standard input is read and before every exit.
  void flush();

  /// The bytes collected and not yet handed on. Safe in a signal handler
  /// that interrupted the program anywhere: it sees the bytes collected up
  /// to the last whole write() or put().
  std::string_view collected() const noexcept { return {buffer_.get(), used_}; }

  /// After a failed write nothing more is attempted: what is still collected
  /// is dropped so that the exit path does not fail a second time.
  void discard() { used_ = 0; }

  /// True when nothing has been written yet or the last byte written was a
  /// line feed: a report that must stand on a line of its own can follow.
  bool atLineStart() const { return (used_ > 0 ? buffer_[used_ - 1] : lastHandedOn_) == '\n'; }

  /// --plain from now on: a line end is a line feed alone, and the spaces
  /// before it are never written. Spaces are held until the next byte
  /// shows whether a line ends there; at the very end they are dropped.
  void setPlainLines() { plainLines_ = true; }

  bool terminal() const { return terminal_; }

  static constexpr std::size_t kBlockSize = 64 * 1024;

 private:
  static constexpr std::size_t kCapacity = 2 * kBlockSize;

  /// Counts the bytes just copied in as collected, only once they are there
  /// (the fence costs no instruction: it keeps the compiler's order).
  void publish(std::size_t used) {
    std::atomic_signal_fence(std::memory_order_release);
    used_ = used;
  }

  /// A full block collected: to a terminal everything is handed on (a
  /// signal may show what is collected); elsewhere whole blocks of kBlockSize
  /// bytes, the rest kept, so that every write is whole pages and fills a pipe
  /// exactly.
  void flushBlock();

  /// The text collected as it stands, with no plain-line rule.
  void append(std::string_view text) {
    if (text.size() <= kCapacity - used_) {
      if (!text.empty()) std::memcpy(buffer_.get() + used_, text.data(), text.size());
      publish(used_ + text.size());
      if (used_ >= kBlockSize) flushBlock();
      return;
    }
    writeSlowly(text);
  }

  /// A write too long for the room left in the buffer.
  void writeSlowly(std::string_view text);

  /// write() with plain lines on: the held spaces before the text, and the
  /// text's own final spaces held in their turn.
  void writePlain(std::string_view text);

  OutputSink* sink_;
  bool terminal_;
  std::unique_ptr<char[]> buffer_;  ///< kCapacity bytes
  std::size_t used_ = 0;            ///< below kBlockSize between calls
  char lastHandedOn_ = '\n';        ///< the last byte given to the sink
  bool plainLines_ = false;         ///< --plain: see setPlainLines()
  std::size_t heldSpaces_ = 0;      ///< spaces written and not yet collected
};

}  // namespace jabberix
