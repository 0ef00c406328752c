// Signals on Linux: every signal that would end the program ends it by that
// same signal, but only once the terminal is as the user left it. The key
// reader switches the terminal to its one-key mode while it waits; a signal
// that comes meanwhile (Ctrl-C, a hang-up, `timeout`, a CPU limit, a reader
// gone away) must not leave the terminal without echo.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/output.h"

namespace jabberix {

/// Catches every signal whose default action ends the program (the
/// real-time ones and the faults among them). The handler writes what
/// standard output holds and the farewell bytes (below), puts back the
/// terminal that a KeyMode holds, and lets the signal take its default
/// action, so that the parent sees the program ended by the signal it got.
/// A signal ignored at the start stays ignored (as under nohup). A stop from
/// the keyboard (Ctrl-Z) is caught too: the terminal is put back and given
/// the farewell bytes, then the program stops; when it goes on, the key mode
/// and what setSignalResume() holds come back.
///
/// Only the first call does anything. setSignalOutput() with a descriptor
/// and KeyMode make it, since the handlers have work only once there is a
/// terminal: a run into a file or a pipe installs nothing. (SIGXFSZ has an
/// action of its own, from the start: catchFileSizeSignal().)
void installSignalHandlers();

/// Catches SIGXFSZ for the whole run, unless it was ignored when the program
/// started. The kernel's own, for a write of this process beyond the
/// file-size limit, is let pass, so that the write fails with EFBIG and is
/// reported like a full disk; one that another process sends (kill) ends
/// the program as installSignalHandlers()'s signals do.
void catchFileSizeSignal();

/// Standard output on fd as the handler finds it: the bytes it has collected
/// and not yet written (the line under way to a terminal) are written before
/// the farewell, so that what was produced up to the signal is shown. The
/// Output must outlive the call, or be withdrawn first with nullptr. With a
/// descriptor, the handlers are installed first.
void setSignalOutput(int fd, const Output* out);

/// The most bytes setSignalFarewell() keeps.
inline constexpr std::size_t kMaxSignalFarewell = 16;

/// Bytes that the handler writes to fd when a signal ends the program
/// (first, before the terminal is put back) and before a stop from the
/// keyboard (once the terminal is put back): for instance the terminal's
/// default rendition once colour codes have reached it. At most
/// kMaxSignalFarewell bytes are kept; an empty text (or fd -1) writes
/// nothing. Safe to call at any time: a signal sees the old bytes or the new.
void setSignalFarewell(int fd, std::string_view bytes);

/// The most bytes setSignalResume() keeps: a pause's prompt and its codes.
inline constexpr std::size_t kMaxSignalResume = 64;

/// Bytes that the handler writes to fd when the program goes on in the
/// foreground after a stop from the keyboard, to show again what the stop
/// took away: the colour code in effect, or at a pause the prompt as it was
/// written. Written once, at the first continue in the foreground after the
/// stop; a continue that follows no such stop writes nothing. At most
/// kMaxSignalResume bytes are kept; fd -1 writes nothing.
void setSignalResume(int fd, std::string_view bytes);

/// The terminal on fd in the key reader's mode (non-canonical, no echo, one
/// byte at a time) for the life of the object, and put back as it was when
/// the object goes, and by a signal that ends the program meanwhile. A stop
/// from the keyboard (Ctrl-Z) puts the terminal back before the program
/// stops, and the key mode comes on again when it is continued in the
/// foreground. Nothing happens when fd is no terminal.
class KeyMode {
 public:
  explicit KeyMode(int fd);
  ~KeyMode();
  KeyMode(const KeyMode&) = delete;
  KeyMode& operator=(const KeyMode&) = delete;

 private:
  int fd_;
  bool active_ = false;
};

}  // namespace jabberix
