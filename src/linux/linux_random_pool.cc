/*
 * Refills the pool from getrandom, in as many calls as it takes.
 */
#include "linux/linux_random_pool.h"

#include <sys/random.h>

#include <cerrno>

namespace jabberix {

void RandomPool::fill() {
  std::size_t filled = 0;
  while (filled < kSize) {
    const ssize_t got = getrandom(bytes_.data() + filled, kSize - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // no random source: the bytes left are 0
    filled += static_cast<std::size_t>(got);
  }
  for (; filled < kSize; ++filled) bytes_[filled] = 0;
  // Back to the first byte: take() hands out all 4096 before the next fill.
  used_ = 0;
}

}  // namespace jabberix
