// The heap that phrase blocks are taken from. Its size is fixed at start
// (655,360 bytes by default) so that the figures the program reports are the
// same on every machine; tests give it less room.
#pragma once

#include <cstdint>

namespace jabberix {

class NotionalHeap {
 public:
  static constexpr std::uint32_t kDefaultSize = 655360;

  explicit NotionalHeap(std::uint32_t size = kDefaultSize) : free_(size) {}

  std::uint32_t freeBytes() const { return free_; }

  /// Takes size bytes; false (and nothing taken) when fewer are free.
  [[nodiscard]] bool allocate(std::uint32_t size) {
    if (size > free_) return false;
    free_ -= size;
    return true;
  }
  void release(std::uint32_t size) { free_ += size; }

 private:
  std::uint32_t free_;
};

}  // namespace jabberix
