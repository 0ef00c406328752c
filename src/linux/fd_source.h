// A ByteSource over a file descriptor.
#pragma once

#include <string>

#include "platform/text_reader.h"

namespace jabberix {

class FdSource : public ByteSource {
 public:
  /// name: how failures name the file. owned: close the descriptor at the
  /// end (a failed close is reported like a failed read).
  FdSource(int fd, std::string name, bool owned) : fd_(fd), name_(std::move(name)), owned_(owned) {}
  ~FdSource() override;
  FdSource(const FdSource&) = delete;
  FdSource& operator=(const FdSource&) = delete;

  std::size_t read(char* buffer, std::size_t size) override;

  /// Closes an owned descriptor now, so that a failure can still be
  /// reported; the destructor closes quietly on the unwinding path.
  void close() override;

 private:
  int fd_;
  std::string name_;
  bool owned_;
};

}  // namespace jabberix
