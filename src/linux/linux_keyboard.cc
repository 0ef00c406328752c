/*
 * Reads one key under KeyMode, telling a lone Esc from a key's sequence by how soon another byte
 * follows.
 */
#include "linux/linux_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"
#include "linux/signals.h"
#include "linux/wait_ready.h"

namespace jabberix {

namespace {

int readOne(int fd) {
  for (;;) {
    // Unsigned, so that byte 255 comes back as 255 and not as the -1 of a failure.
    unsigned char c;
    ssize_t got = read(fd, &c, 1);
    if (got == 1) return c;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && wouldBlock(errno)) {
      waitUntilReady(fd, POLLIN);
      continue;
    }
    return -1;
  }
}

bool moreWithin(int fd, int milliseconds) {
  struct pollfd p {fd, POLLIN, 0};
  for (;;) {
    int n = poll(&p, 1, milliseconds);
    if (n < 0 && errno == EINTR) continue;
    return n > 0 && (p.revents & POLLIN) != 0;
  }
}

}  // namespace

int readTerminalKey(int fd, int sequenceGapMs) {
  KeyMode keyMode(fd);
  int key = readOne(fd);
  if (key != kEscapeKey) return key;
  if (!moreWithin(fd, sequenceGapMs)) return kEscapeKey;
  // A cursor or function key: take the rest of its sequence.
  do {
    // For Esc [ A the loop drops '[' and 'A', then ends when no byte follows within the gap.
    if (readOne(fd) < 0) break;
  } while (moreWithin(fd, sequenceGapMs));
  return 0;
}

}  // namespace jabberix
