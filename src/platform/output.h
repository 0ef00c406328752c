// Standard output. Everything the program writes passes through one Output.
// To a terminal every byte leaves at once; to a file or a pipe the bytes are
// collected and written in large blocks. The bytes are the same either way.
#pragma once

#include <cstddef>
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
  Output(OutputSink& sink, bool immediate) : sink_(sink), immediate_(immediate) {
    buffer_.reserve(kBlockSize);
  }

  void put(char c) {
    buffer_.push_back(c);
    if (immediate_ || buffer_.size() >= kBlockSize) flush();
  }
  void write(std::string_view text) {
    if (immediate_) {
      for (char c : text) put(c);
      return;
    }
    buffer_.append(text);
    if (buffer_.size() >= kBlockSize) flush();
  }
  /// Carriage return and line feed, the program's one line end.
  void lineEnd() { write("\r\n"); }

  /// Hands everything collected to the sink. Called before every wait for a
  /// key and before every exit.
  void flush();

  /// After a failed write nothing more is attempted: what is still collected
  /// is dropped so that the exit path does not fail a second time.
  void discard() { buffer_.clear(); }

  bool immediate() const { return immediate_; }
  void setImmediate(bool on) { immediate_ = on; }

  static constexpr std::size_t kBlockSize = 64 * 1024;

 private:
  OutputSink& sink_;
  bool immediate_;
  std::string buffer_;
};

}  // namespace jabberix
