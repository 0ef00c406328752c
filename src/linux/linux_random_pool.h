// The kernel's random bytes (getrandom), fetched a pool at a time and handed
// out one by one: the unpredictable bytes of a run without --seed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace jabberix {

class RandomPool {
 public:
  /// Bytes fetched at a time: a system call for every byte would cost more
  /// than the rest of a sentence.
  static constexpr std::size_t kSize = 4096;

  /// The next byte, the pool filled again when it is used up.
  std::uint8_t take() {
    if (used_ == kSize) fill();
    return bytes_[used_++];
  }

 private:
  /// Fills the pool, asking again after an interruption or a short answer;
  /// where the source fails or ends, the bytes left are 0.
  void fill();

  std::array<std::uint8_t, kSize> bytes_;  // filled at the first byte asked for
  std::size_t used_ = kSize;
};

}  // namespace jabberix
