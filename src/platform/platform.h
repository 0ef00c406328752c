// The program's one window on the outside world. Every reading the program
// makes (clock, ticks, the unpredictable byte, keys, standard input, files)
// and every byte it writes goes through a Platform, so that a test can
// script each reading and collect the output (ScriptedPlatform) while the
// real program runs on Linux (LinuxPlatform).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/name_list.h"
#include "platform/output.h"
#include "platform/text_reader.h"

namespace jabberix {

class Platform {
 public:
  virtual ~Platform() = default;

  /// Local time of day, to the hundredth.
  virtual TimeOfDay timeOfDay() = 0;
  /// The timer tick counter: ticks since midnight, about 18.2 a second.
  virtual std::uint32_t timerTicks() = 0;
  /// One byte the program cannot foresee. r3 and r4 are the two draws made
  /// just before it; a reproducible run takes the byte from them.
  virtual std::uint8_t unpredictableByte(std::uint16_t r3, std::uint16_t r4) = 0;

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
  /// One key without echo. Collected output is written before the wait.
  /// When the key comes from a terminal that standard output is not, the
  /// prompt is shown on that terminal during the wait and erased after it,
  /// so that the wait is never silent.
  virtual std::uint8_t readKey(std::string_view prompt) = 0;

  /// 0 when the name is the empty name (standard input) or resolves to a
  /// regular file that can be opened for reading; otherwise the reason, as
  /// fileOpenError() gives it (file_names.h).
  virtual int fileOpenError(std::string_view name) = 0;
  /// Opens a named file for reading as text; a failure throws IoFailure.
  virtual std::unique_ptr<TextReader> openTextFile(std::string_view name) = 0;
  /// The names of the regular files that the last component of the pattern
  /// matches in the directory its other components name, in bytewise order.
  /// searchError: 0, or the errno when that directory cannot be searched.
  virtual NameList findFiles(std::string_view pattern, int& searchError) = 0;
};

}  // namespace jabberix
