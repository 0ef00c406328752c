// Everything a descriptor gives until its end, as a test reads what a child
// it started wrote into a pipe.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string>

namespace jabberix::test_support {

/// The bytes read from fd until its end or an error, reading again after
/// an interrupted read.
inline std::string readToEnd(int fd) {
  std::string got;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return got;
    got.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace jabberix::test_support
