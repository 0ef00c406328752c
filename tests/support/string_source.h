// Bytes of a string as a ByteSource, for readers in tests and benchmarks.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text_reader.h"

namespace jabberix::test_support {

/// Hands out the bytes of a text, as many as are asked for each time.
class StringSource : public ByteSource {
 public:
  /// Reads its own copy of the text.
  explicit StringSource(std::string text) : owned_(std::move(text)), text_(owned_) {}
  /// Reads a text that outlives the source, without copying it (for a
  /// benchmark that makes a source in every iteration).
  static std::unique_ptr<StringSource> borrowing(std::string_view text) {
    return std::unique_ptr<StringSource>(new StringSource(Borrowed{text}));
  }
  StringSource(const StringSource&) = delete;
  StringSource& operator=(const StringSource&) = delete;

  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, text_.size() - pos_);
    std::memcpy(buffer, text_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  struct Borrowed {
    std::string_view text;
  };
  explicit StringSource(Borrowed borrowed) : text_(borrowed.text) {}

  std::string owned_;
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace jabberix::test_support
