/*
 * A state machine over single bytes: heldSpaces_ and heldReturn_ carry over between calls, while
 * turned_ is built afresh in each.
 */
#include "platform/plain_lines.h"

namespace jabberix {

void PlainLines::write(const char* data, std::size_t size) {
  turned_.clear();
  for (std::size_t i = 0; i < size; ++i) {
    const char c = data[i];
    if (c == '\n') {
      heldSpaces_ = 0;
      heldReturn_ = false;
      turned_ += '\n';
      continue;
    }
    if (heldReturn_) {
      // A carriage return that ends no line is an ordinary byte.
      turned_.append(heldSpaces_, ' ');
      turned_ += '\r';
      heldSpaces_ = 0;
      heldReturn_ = false;
    }
    if (c == ' ') {
      ++heldSpaces_;
    } else if (c == '\r') {
      // Of two returns before a line feed, the first was written above and only this second is
      // dropped.
      heldReturn_ = true;
    } else {
      turned_.append(heldSpaces_, ' ');
      heldSpaces_ = 0;
      turned_ += c;
    }
  }
  // A block of nothing but spaces causes no empty write.
  if (!turned_.empty()) next_.write(turned_.data(), turned_.size());
}

}  // namespace jabberix
