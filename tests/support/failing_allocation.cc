// The program's allocation functions replaced for the allocation-failure
// tests: linked into a second build of the program, they count every
// allocation through operator new and make one of them fail.
//
//   JABBERIX_FAIL_ALLOCATION=N   the N-th allocation (from 1) throws
//                                std::bad_alloc (or returns null, for the
//                                non-throwing forms); every other succeeds
//   JABBERIX_ALLOCATION_COUNT=F  at a normal exit, the number of
//                                allocations made is written to file F
//
// A run whose count stays below N never met the failure: the test has then
// tried every allocation the run makes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

unsigned long gCount = 0;
unsigned long gFailAt = 0;  // 0: none
bool gRead = false;

/// True when this allocation is the one to fail.
bool failNow() {
  if (!gRead) {
    gRead = true;
    if (const char* n = std::getenv("JABBERIX_FAIL_ALLOCATION")) gFailAt = std::strtoul(n, nullptr, 10);
  }
  return ++gCount == gFailAt;
}

void* allocate(std::size_t size, std::size_t alignment) {
  if (failNow()) return nullptr;
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  void* p = nullptr;
  return posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
}

/// Writes the count at exit, with nothing that allocates.
struct CountAtExit {
  ~CountAtExit() {
    const char* path = std::getenv("JABBERIX_ALLOCATION_COUNT");
    if (path == nullptr) return;
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    char text[32];
    int n = std::snprintf(text, sizeof text, "%lu\n", gCount);
    if (n > 0 && write(fd, text, static_cast<std::size_t>(n)) < 0) n = 0;
    close(fd);
  }
} gCountAtExit;

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = allocate(size, 0)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = allocate(size, 0)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t a) {
  if (void* p = allocate(size, static_cast<std::size_t>(a))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t a) {
  if (void* p = allocate(size, static_cast<std::size_t>(a))) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(a));
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
