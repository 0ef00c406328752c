#include "platform/output.h"

namespace jabberix {

void Output::flush() {
  if (buffer_.empty()) return;
  // Clear first: if the sink throws, the bytes are not offered again.
  std::string pending;
  pending.swap(buffer_);
  buffer_.reserve(kBlockSize);
  sink_.write(pending.data(), pending.size());
}

}  // namespace jabberix
