// What another task of this machine is doing, read from /proc: whether a
// thread or process sleeps inside the kernel, and in which system call.
// Tests that send a signal to a blocked call wait for this first, so that
// the signal meets the call and not a moment before it.
#pragma once

#include <sys/syscall.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace jabberix::test_support {

/// The first line of a file, empty when it cannot be read.
inline std::string readFirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  return text;
}

/// What a task (a thread, "/proc/self/task/TID", or a process, "/proc/PID")
/// is doing: kAwake, or asleep in the system call of this number, or asleep
/// in a call the kernel does not show (kSomeCall).
inline constexpr long kAwake = -1, kSomeCall = -2;
inline long sleepingCall(const std::string& task) {
  const std::string stat = readFirstLine(task + "/stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'S') return kAwake;
  const std::string call = readFirstLine(task + "/syscall");
  if (call.empty()) return kSomeCall;
  if (call.rfind("running", 0) == 0) return kAwake;
  return std::stol(call);
}

/// True once the task sleeps in a system call other than a lock's wait.
inline bool sleepsInTheKernel(const std::string& task) {
  const long call = sleepingCall(task);
  return call != kAwake && call != SYS_futex;
}

/// Waits until the task sleeps in the kernel; false when patience runs out.
inline bool waitUntilAsleep(const std::string& task, std::chrono::steady_clock::duration patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!sleepsInTheKernel(task)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace jabberix::test_support
