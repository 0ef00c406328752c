#include "platform/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace jabberix {

void prefaultForWriting(void* start, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
  // Whole pages only: the first and last may hold others' bytes, which are
  // left as they are (a page made ready keeps its contents).
  static_assert(sizeof(std::uintptr_t) == sizeof(void*));
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto from = reinterpret_cast<std::uintptr_t>(start) & ~(page - 1);
  const auto to = reinterpret_cast<std::uintptr_t>(start) + size;
  if (size == 0 || to <= from) return;
  // A kernel without the request refuses it; nothing more is needed then.
  (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)start;
  (void)size;
#endif
}

}  // namespace jabberix
