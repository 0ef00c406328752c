// The platform as the program meets it on Linux: the system clock, the
// kernel's random source, file descriptors 0 and 1, the controlling terminal
// for keys, and the file system. With a seed, the clock is a virtual one and
// the unpredictable byte comes from the draws, so the run can be repeated.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>

#include "platform/linux_file_tree.h"
#include "platform/local_offset.h"
#include "platform/platform.h"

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
  std::uint8_t readKey(std::string_view prompt) override;
  FileTree& fileTree() override { return files_; }

  /// Unpredictable bytes fetched from the kernel at a time: one system call
  /// per byte cost more than the rest of a sentence, and one per 256 bytes
  /// still a fifth of the stirring.
  static constexpr std::size_t kRandomPoolSize = 4096;

 private:
  /// Hundredths of a second since local midnight, from the system clock.
  std::uint32_t clockHundredths();

  class StdoutSink : public OutputSink {
   public:
    void write(const char* data, std::size_t size) override;
  };

  std::optional<VirtualClock> virtualClock_;
  StdoutSink sink_;
  Output output_;
  TextReader input_;
  bool inputIsTerminal_;
  LocalOffset localOffset_;
  LinuxFileTree files_;
  // The clock read: the coarse one where it still tells hundredths apart,
  // at a third of the cost of the precise one. The random source reads it
  // twice or so a sentence.
  clockid_t clock_;
  // The second of the last reading and its hundredths since midnight: the
  // seconds change far less often than the clock is read.
  std::time_t second_ = -1;
  std::uint32_t secondHundredths_ = 0;
  std::array<std::uint8_t, kRandomPoolSize> randomPool_;  // filled at the first byte asked for
  std::size_t randomUsed_ = kRandomPoolSize;
};

}  // namespace jabberix
