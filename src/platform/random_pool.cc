#include "platform/random_pool.h"

#include <sys/mman.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>

#include "platform/vdso.h"

namespace jabberix {

namespace {

ssize_t kernelRandom(void* buffer, std::size_t size, unsigned flags) { return getrandom(buffer, size, flags); }

/// What the virtual shared object's getrandom asks of its state's memory.
struct VdsoStateParameters {
  std::uint32_t size;
  std::uint32_t protection;
  std::uint32_t flags;
  std::uint32_t reserved[13];
};

}  // namespace

RandomPool::RandomPool(FetchFunction fetch) : fetch_(fetch) {}

RandomPool::RandomPool() : fetch_(kernelRandom), startInProcess_(true) {}

void RandomPool::startInProcess() {
  auto vdso = reinterpret_cast<VdsoFunction>(vdsoFunction("__vdso_getrandom"));
  if (vdso == nullptr) return;
  // Asked with no buffer and a size of all ones, it describes the state it
  // needs: a few bytes in a mapping made as it says, which the kernel may
  // empty at any time (the function then starts the state afresh).
  VdsoStateParameters parameters{};
  if (vdso(nullptr, 0, 0, &parameters, ~std::size_t{0}) != 0 || parameters.size == 0) return;
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0 || parameters.size > static_cast<unsigned long>(page)) return;
  void* state = mmap(nullptr, static_cast<std::size_t>(page), static_cast<int>(parameters.protection),
                     static_cast<int>(parameters.flags), -1, 0);
  if (state == MAP_FAILED) return;
  vdso_ = vdso;
  vdsoState_ = state;
  vdsoStateSize_ = parameters.size;
  vdsoMapped_ = static_cast<std::size_t>(page);
}

RandomPool::~RandomPool() {
  if (vdsoState_ != nullptr) munmap(vdsoState_, vdsoMapped_);
}

ssize_t RandomPool::request(void* buffer, std::size_t size) {
  if (vdsoState_ == nullptr) return fetch_(buffer, size, 0);
  // It answers as the system call does, but with the error negated.
  const ssize_t got = vdso_(buffer, size, 0, vdsoState_, vdsoStateSize_);
  if (got >= 0) return got;
  errno = static_cast<int>(-got);
  return -1;
}

void RandomPool::fill() {
  if (startInProcess_) {
    startInProcess_ = false;
    startInProcess();
  }
  std::size_t filled = 0;
  while (filled < kSize) {
    ssize_t got = request(bytes_.data() + filled, kSize - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // no random source: the bytes left are 0
    filled += static_cast<std::size_t>(got);
  }
  for (; filled < kSize; ++filled) bytes_[filled] = 0;
  used_ = 0;
}

}  // namespace jabberix
