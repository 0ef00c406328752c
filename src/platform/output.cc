#include "platform/output.h"

namespace jabberix {

void Output::flush() {
  if (used_ == 0) return;
  // Clear first: if the sink throws, the bytes are not offered again.
  std::size_t size = used_;
  used_ = 0;
  sink_.write(buffer_.get(), size);
}

void Output::writeSlowly(std::string_view text) {
  // Longer than the room left: what is held and the text go out together.
  std::string pending(buffer_.get(), used_);
  pending.append(text);
  used_ = 0;
  sink_.write(pending.data(), pending.size());
}

}  // namespace jabberix
