// The kernel's random bytes, fetched a pool at a time and handed out one by
// one: the unpredictable bytes of a run without --seed.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace jabberix {

class RandomPool {
 public:
  /// How bytes are fetched: getrandom's form, with flags 0.
  using FetchFunction = ssize_t (*)(void* buffer, std::size_t size, unsigned flags);

  /// Bytes fetched at a time: one system call per byte cost more than the
  /// rest of a sentence, and one per 256 bytes still a fifth of the
  /// stirring.
  static constexpr std::size_t kSize = 4096;

  /// The kernel's random source: through its virtual shared object where
  /// the kernel offers it there, at two thirds of the cost of the system
  /// call, else through getrandom(). Which one is settled when the first
  /// byte is taken, so that a run that takes none maps nothing for it.
  RandomPool();
  /// Bytes from fetch alone.
  explicit RandomPool(FetchFunction fetch);
  ~RandomPool();
  RandomPool(const RandomPool&) = delete;
  RandomPool& operator=(const RandomPool&) = delete;

  /// The next byte, the pool filled again when it is used up.
  std::uint8_t take() {
    if (used_ == kSize) fill();
    return bytes_[used_++];
  }

  /// Whether the bytes come from the virtual shared object (settled once a
  /// byte has been taken).
  bool fetchesInProcess() const { return vdsoState_ != nullptr; }

 private:
  using VdsoFunction = ssize_t (*)(void* buffer, std::size_t size, unsigned flags, void* state,
                                   std::size_t stateSize);

  /// Sets up the virtual shared object's source, where there is one.
  void startInProcess();
  /// Fills the pool, asking again after an interruption or a short answer;
  /// where the source fails or ends, the bytes left are 0.
  void fill();
  /// One request, as getrandom() answers it.
  ssize_t request(void* buffer, std::size_t size);

  FetchFunction fetch_;
  VdsoFunction vdso_ = nullptr;
  void* vdsoState_ = nullptr;  ///< its state, a mapping of its own
  std::size_t vdsoStateSize_ = 0;
  std::size_t vdsoMapped_ = 0;
  bool startInProcess_ = false;  ///< at the first fill
  std::array<std::uint8_t, kSize> bytes_;  // filled at the first byte asked for
  std::size_t used_ = kSize;
};

}  // namespace jabberix
