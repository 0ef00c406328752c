// A platform whose every reading a test fixes in advance and whose output it
// collects. The clock is the virtual clock of reproducible runs unless the
// test queues readings of its own; files are the real file system, so tests
// lay out fixtures in a temporary directory.
#pragma once

#include <cerrno>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace jabberix {

class ScriptedPlatform : public Platform {
 public:
  /// seed: where the virtual clock starts, as with --seed.
  explicit ScriptedPlatform(std::uint32_t seed = 0, std::string standardInput = "");

  // What the test scripts. Queued readings are used first, the virtual clock
  // after them.
  std::deque<TimeOfDay> times;
  std::deque<std::uint32_t> ticks;
  std::deque<std::uint8_t> bytes;  // unpredictable bytes; else none, as with --seed
  std::deque<std::uint8_t> keys;   // keys once standard input is used up; else ' '
  /// Make the write that would pass this many bytes fail with failError.
  std::optional<std::size_t> failWritesAfter;
  int failError = ENOSPC;

  /// Output like a terminal's: handed on at every line end too.
  void setTerminalOutput(bool on) { output_.setTerminal(on); }
  /// Everything written so far (flushed or not).
  std::string written();
  std::size_t keysRead = 0;
  std::string errors;  ///< what went to standard error
  std::string signalFarewell;  ///< the last setSignalFarewell()
  std::size_t sinkWrites = 0;  ///< writes that reached the sink
  std::vector<std::size_t> sinkWriteEnds;  ///< bytes collected after each of them

  TimeOfDay timeOfDay() override;
  std::uint32_t timerTicks() override;
  std::optional<std::uint8_t> unpredictableByte() override;
  Output& output() override { return output_; }
  TextReader& standardInput() override { return input_; }
  void writeError(std::string_view line) override { errors.append(line); }
  void setSignalFarewell(std::string_view farewell) override { signalFarewell = farewell; }
  std::uint8_t readKey(std::string_view prompt) override;

 private:
  class Sink : public OutputSink {
   public:
    explicit Sink(ScriptedPlatform& owner) : owner_(owner) {}
    void write(const char* data, std::size_t size) override;

   private:
    ScriptedPlatform& owner_;
  };

  VirtualClock clock_;
  std::string collected_;
  Sink sink_{*this};
  Output output_;
  TextReader input_;
};

}  // namespace jabberix
