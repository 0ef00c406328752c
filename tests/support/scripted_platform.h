// A platform whose every reading a test fixes in advance and whose output it
// collects. The clock is the virtual clock of reproducible runs, as the
// program's with --seed, unless the test queues readings of its own. Files
// are the real file system (fixtures in a temporary directory) until the
// test lays out a tree in memory.
#pragma once

#include <cerrno>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "linux/linux_file_tree.h"
#include "platform/platform.h"
#include "support/memory_file_tree.h"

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

  /// Output like a terminal's: handed on at every line end too. Before
  /// anything is written: what is collected is dropped.
  void setTerminalOutput(bool on);
  /// Everything written so far (flushed or not); the reference stays valid
  /// and follows what is written later.
  const std::string& written();
  std::size_t keysRead = 0;
  std::string errors;  ///< what went to standard error
  std::string signalFarewell;  ///< the last setSignalFarewell()
  std::string signalResume;    ///< the last setSignalResume()
  std::size_t sinkWrites = 0;  ///< writes that reached the sink
  std::vector<std::size_t> sinkWriteEnds;  ///< bytes collected after each of them

  TimeOfDay timeOfDay() override;
  std::uint32_t timerTicks() override;
  std::optional<std::uint8_t> unpredictableByte() override;
  Output& output() override;
  TextReader& standardInput() override { return input_; }
  void writeError(std::string_view line) override { errors.append(line); }
  void setSignalFarewell(std::string_view farewell) override { signalFarewell = farewell; }
  void setSignalResume(std::string_view resume) override { signalResume = resume; }
  std::uint8_t readKey(std::string_view prompt) override;
  FileTree& fileTree() override { return inMemory_ ? static_cast<FileTree&>(memory_) : disk_; }

  ScriptedPlatform(const ScriptedPlatform&) = delete;
  ScriptedPlatform& operator=(const ScriptedPlatform&) = delete;
  ~ScriptedPlatform() override;

  /// The tree in memory, which from now on takes the real file system's
  /// place for this platform.
  test_support::MemoryFileTree& memoryFiles() {
    inMemory_ = true;
    return memory_;
  }

 private:
  /// Standard output and what it collected. Its buffer is large, so a
  /// finished platform leaves its channel to the next one, emptied: the
  /// fuzzers make many short runs.
  struct Channel;
  struct SpareChannels;
  static SpareChannels& spareChannels();
  static std::unique_ptr<Channel> takeChannel();
  static void giveBack(std::unique_ptr<Channel> channel);

  VirtualClock clock_;
  std::unique_ptr<Channel> channel_;
  TextReader input_;
  LinuxFileTree disk_;
  test_support::MemoryFileTree memory_;
  bool inMemory_ = false;
};

}  // namespace jabberix
