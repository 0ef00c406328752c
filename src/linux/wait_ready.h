// Descriptors that whoever started the program left non-blocking: a read or
// write that would block is waited out, never reported as failed.
#pragma once

#include <poll.h>

#include <cerrno>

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

}  // namespace jabberix
