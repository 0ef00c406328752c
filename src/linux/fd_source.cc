/*
 * Reads and closes a descriptor by system calls, throwing IoFailure when one fails for good.
 */
#include "linux/fd_source.h"

#include <unistd.h>

#include <cerrno>

#include "platform/failure.h"
#include "linux/wait_ready.h"

namespace jabberix {

FdSource::~FdSource() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

std::size_t FdSource::read(char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    if (wouldBlock(errno)) {
      waitUntilReady(fd_, POLLIN);
      continue;
    }
    throw IoFailure{"read " + (name_.empty() ? std::string("standard input") : name_), errno};
  }
}

void FdSource::close() {
  if (!owned_ || fd_ < 0) return;
  int fd = fd_;
  // Forgotten before the close, so that when a failed close throws, the destructor does not close
  // the same number again.
  fd_ = -1;
  if (::close(fd) != 0) throw IoFailure{"close " + name_, errno};
}

}  // namespace jabberix
