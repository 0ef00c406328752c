// Descriptors that whoever started the program left non-blocking: a read or
// write that would block is waited out, never reported as failed; and the
// one loop that writes all of a buffer.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace jabberix {

/// True for the error of a read or write that would have blocked.
inline bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

/// Waits until fd is ready for events (POLLIN or POLLOUT), or has hung up
/// or failed, which the next read or write then reports.
inline void waitUntilReady(int fd, short events) {
  struct pollfd p {fd, events, 0};
  while (poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

/// Writes all `size` bytes at `data` to fd: a write that a signal
/// interrupts is made again, a short one goes on with the rest, and a
/// non-blocking descriptor is waited on until it takes more. Returns 0, or
/// the errno of the write that failed (EIO for one that wrote nothing).
inline int writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, data, size);
    if (done > 0) {
      data += done;
      size -= static_cast<std::size_t>(done);
    } else if (done < 0 && errno == EINTR) {
      continue;
    } else if (done < 0 && wouldBlock(errno)) {
      waitUntilReady(fd, POLLOUT);
    } else {
      return done < 0 ? errno : EIO;
    }
  }
  return 0;
}

}  // namespace jabberix
