// One key from a terminal, without echo and without waiting for a line end.
#pragma once

#include <cstdint>

namespace jabberix {

/// Reads one key from the terminal on fd: the terminal is switched to
/// non-canonical, no-echo mode for that key and restored right after, also
/// when a signal ends the program during the wait or the program is stopped
/// (see KeyMode). A terminal left non-blocking is waited on. An Esc that is followed within about 30 ms by more
/// bytes is a cursor or function key: the whole sequence is consumed and 0
/// is returned.
/// Returns -1 when nothing can be read (end of file, or fd is no terminal
/// and has nothing).
int readTerminalKey(int fd);

}  // namespace jabberix
