// Text input: source files, option scripts and standard input are all read
// as lines through a TextReader.
//
// A carriage return ends a line and a line feed right after it is passed
// over; a line feed on its own ends a line too. Byte 26 (Ctrl-Z) ends the
// input like its physical end and is never consumed. Every other byte, NUL
// and bytes above 127 included, is an ordinary character.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace jabberix {

/// Raw bytes for a TextReader. read() returns how many bytes it placed in
/// the buffer, 0 at the physical end; a failure throws IoFailure.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  /// Lets go of the source; a failure throws IoFailure.
  virtual void close() {}
};

class TextReader {
 public:
  explicit TextReader(std::unique_ptr<ByteSource> source, std::size_t bufferSize = 64 * 1024);

  /// True when no byte is left or the next byte is 26. Once true it stays
  /// true.
  bool atEnd() {
    // Inline for the common case, a byte at hand that is not 26.
    if (pos_ != end_ && buffer_[pos_] != 26) return false;
    return atEndSlow();
  }

  /// Reads the next line and returns at most its first maxLength bytes; the
  /// rest of a longer line is passed over. At the end it returns "".
  std::string readLine(std::size_t maxLength);
  /// The same into a text the caller keeps, so that its room is reused.
  void readLine(std::string& line, std::size_t maxLength);
  /// The same as a view that holds until the next call on the reader: into
  /// the buffer itself when the whole line and what ends it lie there, as
  /// they nearly always do, so that the line is not copied; otherwise into
  /// a copy that the reader keeps.
  std::string_view nextLine(std::size_t maxLength);

  /// True when the last line read was longer than the maxLength it was
  /// read with, and so lost bytes.
  bool lastLineCut() const { return cut_; }

  /// Takes one byte, or returns -1 at the end (by the test of atEnd()).
  int takeByte();

  /// True when bytes are already buffered, so takeByte() will not block.
  bool hasBuffered() const { return pos_ < end_; }

  /// True once the end has been met; unlike atEnd() it never reads.
  bool endReached() const { return ended_; }

  /// Passes over everything up to the end of the input, without looking at
  /// lines: for a loader that can store nothing more.
  void skipToEnd();

  /// Closes the source; a failure throws IoFailure.
  void close() { source_->close(); }

 private:
  bool fill();  // false at the physical end
  bool atEndSlow();

  std::unique_ptr<ByteSource> source_;
  // Left unfilled until read: a run that never reads standard input would
  // otherwise zero 64 KB, a quarter of what a run without arguments does.
  std::size_t size_;
  std::unique_ptr<char[]> buffer_;  // size_ bytes
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  bool cut_ = false;
  std::string line_;  // nextLine()'s copy of a line that ran past the buffer
};

}  // namespace jabberix
