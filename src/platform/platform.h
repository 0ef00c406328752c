// The program's one window on the outside world. Every reading the program
// makes (clock, ticks, the unpredictable byte, keys, standard input, files)
// and every byte it writes goes through a Platform, so that a test can
// script each reading and collect the output (ScriptedPlatform) while the
// real program runs on Linux (LinuxPlatform).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/file_names.h"
#include "platform/file_tree.h"
#include "platform/name_list.h"
#include "platform/output.h"
#include "platform/text_reader.h"

namespace jabberix {

/// The key Esc, as a key is read.
inline constexpr std::uint8_t kEscapeKey = 27;

class Platform {
 public:
  virtual ~Platform() = default;

  // Each call below is one reading. In a reproducible run it reads the
  // virtual clock, which moves on by a hundredth at every reading; else the
  // platform's own clock and random bytes (LinuxPlatform asks the system
  // clock at every reading).

  /// Local time of day, to the hundredth.
  virtual TimeOfDay timeOfDay() = 0;
  /// A reading of the time of day as hundredths since midnight
  /// (0..8,639,999), for callers that would only join the parts up again.
  /// By default the parts of timeOfDay() joined.
  virtual std::uint32_t hundredthsSinceMidnight();
  /// The timer tick counter: ticks since midnight, about 18.2 a second.
  virtual std::uint32_t timerTicks() = 0;
  /// One byte the program cannot foresee; none in a reproducible run, whose
  /// caller then makes one of its own.
  virtual std::optional<std::uint8_t> unpredictableByte() = 0;

  /// Standard output.
  virtual Output& output() = 0;
  /// Standard input, shared by the loaders, scripts read from standard input
  /// and the key reader, so that no byte is lost or read twice.
  virtual TextReader& standardInput() = 0;
  /// Writes one line (its end included) to standard error.
  virtual void writeError(std::string_view line) = 0;
  /// Bytes for standard output, should a signal end the program from now
  /// on while standard output is a terminal (its default rendition, once
  /// colour codes have reached it).
  virtual void setSignalFarewell(std::string_view bytes) = 0;
  /// Bytes for standard output, when it is a terminal, to show again when
  /// the program goes on after a stop from the keyboard: the colour code in
  /// effect, or during a pause's wait the prompt as it was written.
  virtual void setSignalResume(std::string_view bytes) = 0;
  /// One key without echo (kEscapeKey for Esc). Collected output is
  /// written before the wait. When the key comes from a terminal that
  /// standard output is not, the prompt is shown on that terminal during
  /// the wait and erased after it, so that the wait is never silent.
  virtual std::uint8_t readKey(std::string_view prompt) = 0;

  // The files, met as file_names.h describes: the real file system, or a
  // tree of a test's own.

  /// The file system that names are resolved and searched in.
  virtual FileTree& fileTree() = 0;

  /// The names of the regular files that the last component of the pattern
  /// matches in the directory its other components name, in bytewise order.
  /// searchError: 0, or the errno when that directory cannot be searched;
  /// unreached: the matching entries that could not be looked at for a
  /// reason of their own (findMatchingFiles(), file_names.h).
  virtual NameList findFiles(std::string_view pattern, int& searchError, std::vector<UnreachedEntry>& unreached);
};

}  // namespace jabberix
