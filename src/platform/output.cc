#include "platform/output.h"

namespace jabberix {

void Output::writePlain(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) {
    heldSpaces_ += text.size();
    return;
  }
  for (; heldSpaces_ > 0; --heldSpaces_) append(" ");
  append(text.substr(0, last + 1));
  heldSpaces_ = text.size() - (last + 1);
}

void Output::flush() {
  if (used_ == 0) return;
  // Clear first: if the sink throws, the bytes are not offered again.
  std::size_t size = used_;
  used_ = 0;
  lastHandedOn_ = buffer_[size - 1];
  sink_->write(buffer_.get(), size);
}

void Output::flushBlock() {
  if (terminal_) {
    flush();
    return;
  }
  // As in flush(): nothing is held while the sink writes, so that after a
  // failure neither the block nor the bytes after it are offered again.
  const std::size_t whole = used_ / kBlockSize * kBlockSize;
  const std::size_t rest = used_ - whole;
  used_ = 0;
  lastHandedOn_ = buffer_[whole - 1];
  sink_->write(buffer_.get(), whole);
  if (rest > 0) std::memmove(buffer_.get(), buffer_.get() + whole, rest);
  publish(rest);
}

void Output::writeSlowly(std::string_view text) {
  // Longer than the room left: what is held and the text go out together.
  std::string pending(buffer_.get(), used_);
  pending.append(text);
  used_ = 0;
  if (!pending.empty()) lastHandedOn_ = pending.back();
  sink_->write(pending.data(), pending.size());
}

}  // namespace jabberix
