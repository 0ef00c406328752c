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
#include "platform/file_tree.h"
#include "platform/name_list.h"
#include "platform/output.h"
#include "platform/text_reader.h"

namespace jabberix {

class RandomPool;
class SystemClock;

/// The key Esc, as a key is read.
inline constexpr std::uint8_t kEscapeKey = 27;

class Platform {
 public:
  virtual ~Platform() = default;

  /// Local time of day, to the hundredth.
  virtual TimeOfDay timeOfDay() = 0;
  /// The same reading as hundredths since midnight (0..8,639,999), for
  /// callers that would only join the parts up again. By default the parts
  /// of timeOfDay() joined.
  virtual std::uint32_t hundredthsSinceMidnight();
  /// The timer tick counter: ticks since midnight, about 18.2 a second.
  virtual std::uint32_t timerTicks() = 0;
  /// One byte the program cannot foresee; none in a reproducible run, whose
  /// caller then makes one of its own.
  virtual std::optional<std::uint8_t> unpredictableByte() = 0;
  /// The virtual clock behind timeOfDay() and timerTicks() in a
  /// reproducible run, or none. The random source reads the clock several
  /// times a sentence, and reads this one directly: cheaper than a call
  /// through the platform, and the same readings. Where there is one,
  /// unpredictableByte() gives none.
  VirtualClock* virtualClock() const { return virtualClock_; }
  /// The system clock behind timeOfDay(), hundredthsSinceMidnight() and
  /// timerTicks() in a run without a seed, or none; read directly for the
  /// same reason.
  SystemClock* systemClock() const { return systemClock_; }
  /// The pool behind unpredictableByte() in a run without a seed, or none;
  /// taken from directly too.
  RandomPool* randomPool() const { return randomPool_; }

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

  /// 0 when the name is the empty name (standard input, which is neither
  /// read nor closed) or resolves to a regular file that can be opened for
  /// reading; otherwise the reason, as fileOpenError() gives it
  /// (file_names.h), and in searchError, when given, why a directory on
  /// the way could not be listed. Asked before a script or a source file is
  /// opened, so that the caller can say "File not found"; nothing is written.
  virtual int fileOpenError(std::string_view name, int* searchError = nullptr);
  /// Opens a named file for reading as text; a failure throws IoFailure.
  virtual std::unique_ptr<TextReader> openTextFile(std::string_view name);
  /// The names of the regular files that the last component of the pattern
  /// matches in the directory its other components name, in bytewise order.
  /// searchError: 0, or the errno when that directory cannot be searched.
  virtual NameList findFiles(std::string_view pattern, int& searchError);

 protected:
  /// Set by a platform whose timeOfDay() and timerTicks() read `clock` and
  /// nothing else, and which, a reproducible run's, has no unpredictable
  /// byte: the random source then asks for none.
  void readsVirtualClock(VirtualClock* clock) { virtualClock_ = clock; }
  /// Set by a platform whose timeOfDay(), hundredthsSinceMidnight() and
  /// timerTicks() read `clock` and nothing else.
  void readsSystemClock(SystemClock* clock) { systemClock_ = clock; }
  /// Set by a platform whose unpredictableByte() takes from `pool` and
  /// does nothing else.
  void takesFromRandomPool(RandomPool* pool) { randomPool_ = pool; }

 private:
  VirtualClock* virtualClock_ = nullptr;
  SystemClock* systemClock_ = nullptr;
  RandomPool* randomPool_ = nullptr;
};

}  // namespace jabberix
