// The bytes of --plain output: each carriage return and line feed becomes a
// line feed alone, and the spaces right before a line end are dropped. The
// filter sits between the Output and where its bytes go, so the program
// writes the same bytes either way.
#pragma once

#include <cstddef>
#include <string>

#include "platform/output.h"

namespace jabberix {

class PlainLines : public OutputSink {
 public:
  explicit PlainLines(OutputSink& next) : next_(next) {}

  /// Passes the bytes on, turned. Spaces (and a carriage return) at the end
  /// of the bytes are held until the next byte shows whether a line ends
  /// there; at the very end they are never written.
  void write(const char* data, std::size_t size) override;

 private:
  OutputSink& next_;
  std::size_t heldSpaces_ = 0;
  bool heldReturn_ = false;  ///< a carriage return after the held spaces
  std::string turned_;
};

}  // namespace jabberix
