// The platform as the program meets it on Linux: the system clock, the
// kernel's random source, file descriptors 0 to 2, the controlling terminal
// for keys, and the file system. With a seed, the clock is a virtual one and
// the unpredictable byte comes from the draws, so the run can be repeated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "linux/linux_file_tree.h"
#include "platform/platform.h"
#include "linux/linux_random_pool.h"
#include "linux/linux_clock.h"

namespace jabberix {

/// Opens /dev/null on whichever of descriptors 0, 1 and 2 the program was
/// started without, so that no file it opens later takes their place (a
/// script opened as descriptor 0 would otherwise be read as standard input).
/// Each is opened the wrong way round (0 for writing, 1 and 2 for reading),
/// so it fails to read or write just as a closed descriptor does.
void reserveStandardDescriptors();

class LinuxPlatform : public Platform {
 public:
  /// seed: a reproducible run with the virtual clock started at it.
  explicit LinuxPlatform(std::optional<std::uint32_t> seed);
  ~LinuxPlatform() override;
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;

  TimeOfDay timeOfDay() override;
  std::uint32_t hundredthsSinceMidnight() override;
  std::uint32_t timerTicks() override;
  std::optional<std::uint8_t> unpredictableByte() override;
  Output& output() override { return output_; }
  TextReader& standardInput() override { return input_; }
  void writeError(std::string_view line) override;
  void setSignalFarewell(std::string_view bytes) override;
  void setSignalResume(std::string_view bytes) override;
  std::uint8_t readKey(std::string_view prompt) override;
  FileTree& fileTree() override { return files_; }

 private:
  /// Hundredths since midnight from the virtual clock or the system's: the
  /// one reading every clock call above makes.
  std::uint32_t clockReading();

  class StdoutSink : public OutputSink {
   public:
    void write(const char* data, std::size_t size) override;
  };

  std::optional<VirtualClock> virtualClock_;
  StdoutSink sink_;
  Output output_;
  TextReader input_;
  bool inputIsTerminal_;
  LinuxFileTree files_;
  std::optional<LinuxClock> systemClock_;  // unless there is a seed
  std::optional<RandomPool> randomPool_;  // unless there is a seed
};

}  // namespace jabberix
