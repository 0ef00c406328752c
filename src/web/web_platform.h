// The platform as the program meets it in WebAssembly: every reading and
// every write is a call to the host (host.h), which in node is the real
// file system, standard input and output, and in a page files in memory.
// With a seed, the clock is a virtual one and the unpredictable byte comes
// from the draws, as on Linux; without one, the host's clock and random
// bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/platform.h"

namespace jabberix {

/// The host's file system, through its calls.
class HostFileTree : public FileTree {
 public:
  bool exists(const std::string& path) override;
  int kindOf(const std::string& path, FileKind* kind) override;
  std::unique_ptr<DirectoryListing> openDirectory(const std::string& path, int* error) override;
  std::unique_ptr<ByteSource> openFile(const std::string& path, std::string_view name, int* error) override;
};

class WebPlatform : public Platform {
 public:
  /// seed: a reproducible run with the virtual clock started at it.
  explicit WebPlatform(std::optional<std::uint32_t> seed);
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  TimeOfDay timeOfDay() override;
  std::uint32_t hundredthsSinceMidnight() override;
  std::uint32_t timerTicks() override;
  std::optional<std::uint8_t> unpredictableByte() override;
  Output& output() override { return output_; }
  TextReader& standardInput() override { return input_; }
  void writeError(std::string_view line) override;
  void setSignalFarewell(std::string_view) override {}
  void setSignalResume(std::string_view) override {}
  std::uint8_t readKey(std::string_view prompt) override;
  FileTree& fileTree() override { return files_; }

 private:
  /// A reading of the host's clock: hundredths since local midnight.
  std::uint32_t hostHundredths();

  class HostSink : public OutputSink {
   public:
    explicit HostSink(std::uint32_t& readingsLeft) : readingsLeft_(readingsLeft) {}
    void write(const char* data, std::size_t size) override;

   private:
    std::uint32_t& readingsLeft_;
  };

  // The host's clock is asked at every 16th reading, and at the first after
  // any wait (a key, a write): asking costs more than the rest of a
  // sentence's stirring, and 16 readings come within microseconds, far
  // inside a hundredth.
  static constexpr std::uint32_t kReadingsPerAsk = 16;
  std::uint32_t readingsLeft_ = 0;
  std::uint32_t lastReading_ = 0;

  std::optional<VirtualClock> virtualClock_;
  HostSink sink_;
  Output output_;
  TextReader input_;
  bool inputIsTerminal_;
  HostFileTree files_;
  // The zone's shift and until when it holds: asked for once a second, since
  // asking at every reading would cost more than the rest of the babble.
  double zoneShift_ = 0;
  double zoneUntil_ = -1;
  // The host's random bytes, asked for a pool at a time: a call per byte
  // would cost more than the rest of a sentence.
  std::array<std::uint8_t, 4096> pool_;
  std::size_t poolUsed_ = 4096;
};

}  // namespace jabberix
