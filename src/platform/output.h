// Standard output. Everything the program writes passes through one Output.
// To a terminal every byte leaves at once; to a file or a pipe the bytes are
// collected and written in large blocks. The bytes are the same either way.
#pragma once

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
  /// immediate: every byte is handed to the sink as soon as it is written.
  Output(OutputSink& sink, bool immediate)
      : sink_(&sink), immediate_(immediate), buffer_(std::make_unique_for_overwrite<char[]>(kCapacity)) {}

  void put(char c) {
    buffer_[used_++] = c;
    if (immediate_ || used_ >= kBlockSize) flush();
  }
  void write(std::string_view text) {
    // The common case in a few instructions: the babble writes pieces of a
    // few bytes each. Fewer than kBlockSize bytes are ever held between
    // calls, so any text up to kBlockSize long fits.
    if (!immediate_ && text.size() <= kCapacity - used_) {
      if (!text.empty()) std::memcpy(buffer_.get() + used_, text.data(), text.size());
      used_ += text.size();
      if (used_ >= kBlockSize) flush();
      return;
    }
    writeSlowly(text);
  }
  /// Bytes that writeReadAhead() reads from the start of its text.
  static constexpr std::size_t kReadAhead = 64;
  /// write() for a text whose first kReadAhead bytes may all be read: a
  /// short text goes in with one copy of that fixed size, which costs no
  /// branch on its length (the library copy of a length that changes from
  /// call to call is mispredicted more often than not).
  void writeReadAhead(std::string_view text) {
    if (!immediate_ && text.size() <= kReadAhead) {
      std::memcpy(buffer_.get() + used_, text.data(), kReadAhead);  // used_ < kBlockSize: room
      used_ += text.size();
      if (used_ >= kBlockSize) flush();
      return;
    }
    write(text);
  }
  /// Carriage return and line feed, the program's one line end.
  void lineEnd() { write("\r\n"); }

  /// Hands everything collected to the sink. Called before every wait for a
  /// key and before every exit.
  void flush();

  /// After a failed write nothing more is attempted: what is still collected
  /// is dropped so that the exit path does not fail a second time.
  void discard() { used_ = 0; }

  /// True when nothing has been written yet or the last byte written was a
  /// line feed: a report that must stand on a line of its own can follow.
  bool atLineStart() const { return (used_ > 0 ? buffer_[used_ - 1] : lastHandedOn_) == '\n'; }

  /// --plain from now on: a line end goes out as a line feed alone, without
  /// the spaces before it (PlainLines).
  void setPlainLines();

  bool immediate() const { return immediate_; }
  void setImmediate(bool on) { immediate_ = on; }

  static constexpr std::size_t kBlockSize = 64 * 1024;

 private:
  static constexpr std::size_t kCapacity = 2 * kBlockSize;

  /// A write to a terminal, byte by byte, or one too long for the buffer.
  void writeSlowly(std::string_view text);

  OutputSink* sink_;
  std::unique_ptr<OutputSink> plain_;  ///< the --plain filter, once it is on
  bool immediate_;
  std::unique_ptr<char[]> buffer_;  ///< kCapacity bytes
  std::size_t used_ = 0;            ///< below kBlockSize between calls
  char lastHandedOn_ = '\n';        ///< the last byte given to the sink
};

}  // namespace jabberix
