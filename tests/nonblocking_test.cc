// Standard input and output that the program inherits non-blocking (from a
// parent that set O_NONBLOCK on a shared pipe): a read or write that would
// block is waited out, so a slow reader still gets every byte and a slow
// writer's input is read whole, exactly as with blocking descriptors.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "driver/program.h"
#include "support/scripted_platform.h"
#include "support/task_state.h"

namespace jabberix {
namespace {

using test_support::ChildProcess;

constexpr std::uint32_t kSeed = 31;

std::string inProcess(const std::vector<std::string>& options, const std::string& standardInput = "") {
  ScriptedPlatform platform(kSeed, standardInput);
  EXPECT_EQ(runProgram(platform, options), 0);
  return platform.written();
}

void makeNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

TEST(NonBlocking, ASlowReaderOfStandardOutputGetsEveryByte) {
  // About a megabyte: many times what the pipe holds.
  const std::vector<std::string> options = {"/MY20000"};
  const std::string expected = inProcess(options);
  ChildProcess child({"--seed=" + std::to_string(kSeed), "/MY20000"}, [] { makeNonBlocking(1); });
  // The reader takes what is there only once the program sleeps, waiting
  // for room in the full pipe, or has ended.
  const std::string task = "/proc/" + std::to_string(child.pid());
  unsigned waits = 0;
  child.collectUntil([&] {
    for (;;) {
      // Done once the program has ended; it is reaped, and the rest of its
      // output read, below.
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(child.pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == child.pid())
        return true;
      if (test_support::sleepsInTheKernel(task)) {
        ++waits;
        return false;
      }
      std::this_thread::yield();
    }
  });
  EXPECT_TRUE(child.exitedWith(0)) << child.describeStatus();
  EXPECT_GT(waits, 1u) << "the program never waited for room";
  EXPECT_EQ(child.err(), "");
  EXPECT_EQ(child.out(), expected);
}

TEST(NonBlocking, StandardInputThatComesSlowlyIsReadWhole) {
  // Nothing is there when /INPUT starts reading; the rest comes in pieces.
  const std::vector<std::string> pieces = {"First sentence here. Sec", "ond one follows", ". Third\r\n",
                                           "and last one. A tail"};
  std::string input;
  for (const std::string& piece : pieces) input += piece;
  const std::vector<std::string> options = {"/INPUT", "/TEST"};
  const std::string expected = inProcess(options, input);
  int feed[2];
  ASSERT_EQ(pipe(feed), 0);
  ChildProcess child({"--seed=" + std::to_string(kSeed), "/INPUT", "/TEST"}, [&] {
    dup2(feed[0], 0);
    close(feed[0]);
    close(feed[1]);
    makeNonBlocking(0);
  });
  close(feed[0]);
  // A program that gave up early must fail the test, not end it.
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  // Each piece comes only once the program sleeps, waiting for it.
  const std::string task = "/proc/" + std::to_string(child.pid());
  for (const std::string& piece : pieces) {
    EXPECT_TRUE(test_support::waitUntilAsleep(task, std::chrono::seconds(20)));
    EXPECT_EQ(write(feed[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
  }
  close(feed[1]);
  sigaction(SIGPIPE, &old, nullptr);
  EXPECT_TRUE(child.exitedWith(0)) << child.describeStatus();
  EXPECT_EQ(child.err(), "");
  EXPECT_EQ(child.out(), expected);
  EXPECT_NE(expected.find("Third and last one"), std::string::npos) << expected;
}

}  // namespace
}  // namespace jabberix
