// One key from a terminal, without echo and without waiting for a line end.
#pragma once

#include <cstdint>

namespace jabberix {

/// How long after an Esc the next byte of a key's sequence may come, in
/// milliseconds; one typed alone is followed by nothing that soon.
inline constexpr int kSequenceGapMs = 30;

/// Reads one key from the terminal on fd: the terminal is switched to
/// non-canonical, no-echo mode for that key and restored right after, also
/// when a signal ends the program during the wait or the program is stopped
/// (see KeyMode). A terminal left non-blocking is waited on. An Esc that is
/// followed within sequenceGapMs by more bytes is a cursor or function key:
/// the whole sequence is consumed and 0 is returned.
/// Returns -1 when nothing can be read (end of file, or fd is no terminal
/// and has nothing).
int readTerminalKey(int fd, int sequenceGapMs = kSequenceGapMs);

}  // namespace jabberix
