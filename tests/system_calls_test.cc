// Every retry and failure branch of the program's system calls, reached on
// purpose: a read, a key wait and a write interrupted by a signal (EINTR), a
// write cut short by one, a failed close, and the kernel's random source
// interrupted, cut short or missing. A signal interrupts a call only while
// the call is blocked, so each test waits until the thread or process is
// asleep inside the kernel before it sends the signal; with the retry
// turned into a failure (or a short write taken for a whole one) the test
// fails, never only on a lucky schedule.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/failure.h"
#include "linux/fd_source.h"
#include "linux/linux_keyboard.h"
#include "linux/linux_platform.h"
#include "linux/linux_random_pool.h"
#include "support/read_to_end.h"
#include "support/task_state.h"

// The kernel's random source as this test binary sees it: the real one,
// unless a test has queued the answers it wants. The program's library
// calls getrandom() like any other function, so this definition stands in
// for the C library's within this binary alone.
namespace {

struct RandomReply {
  int error;          ///< fail with this errno, or 0
  std::size_t bytes;  ///< otherwise, fill this many bytes (at most the room)
};
std::deque<RandomReply> gRandomReplies;
std::uint8_t gRandomNext = 0;  ///< the byte a scripted fill writes next
unsigned gRandomCalls = 0;

}  // namespace

ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
  if (gRandomReplies.empty()) return syscall(SYS_getrandom, buffer, length, flags);
  ++gRandomCalls;
  RandomReply reply = gRandomReplies.front();
  gRandomReplies.pop_front();
  if (reply.error != 0) {
    errno = reply.error;
    return -1;
  }
  std::size_t n = std::min(reply.bytes, length);
  for (std::size_t i = 0; i < n; ++i) static_cast<std::uint8_t*>(buffer)[i] = gRandomNext++;
  // errno as an earlier interruption left it: only a failed call sets it.
  errno = EINTR;
  return static_cast<ssize_t>(n);
}

namespace jabberix {
namespace {

using test_support::readFirstLine;
using test_support::sleepingCall;

constexpr auto kPatience = std::chrono::seconds(20);

// --- Interrupting signals ----------------------------------------------------

/// The signal that interrupts: one whose default is to be ignored, so that a
/// stray one harms nothing, and which the program never handles itself.
constexpr int kInterrupt = SIGURG;
std::atomic<int> gInterruptions{0};  // lock-free, so a handler may count
int gNoteFd = -1;                    ///< in a child: where the handler tells the parent

void noteInterruption(int) {
  ++gInterruptions;
  if (gNoteFd >= 0) {
    const int saved = errno;
    (void)!write(gNoteFd, "!", 1);
    errno = saved;
  }
}

/// The handler installed without SA_RESTART, so that a blocked call fails
/// with EINTR instead of being restarted by the kernel.
class InterruptHandler {
 public:
  InterruptHandler() {
    struct sigaction sa {};
    sa.sa_handler = noteInterruption;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(kInterrupt, &sa, &old_);
    gInterruptions = 0;
  }
  ~InterruptHandler() { sigaction(kInterrupt, &old_, nullptr); }
  InterruptHandler(const InterruptHandler&) = delete;
  InterruptHandler& operator=(const InterruptHandler&) = delete;

 private:
  struct sigaction old_ {};
};

bool waitUntilAsleep(const std::string& task) { return test_support::waitUntilAsleep(task, kPatience); }

std::string threadTask(pid_t tid) { return "/proc/self/task/" + std::to_string(tid); }

/// Runs blocked() on this thread while a helper waits until it sleeps in
/// the kernel, interrupts it, waits until it sleeps again (the call was
/// made anew) and then lets it go on with release().
template <typename Blocked, typename Release>
void interruptOnce(Blocked blocked, Release release) {
  InterruptHandler handler;
  const pid_t self = gettid();
  const pthread_t thread = pthread_self();
  bool interruptedAsleep = false, asleepAgain = false;
  std::thread helper([&] {
    interruptedAsleep = waitUntilAsleep(threadTask(self));
    if (interruptedAsleep) pthread_kill(thread, kInterrupt);
    // The handler has run and the call is made again (or never, when it
    // gave up: then release() comes after the patience is spent).
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (gInterruptions == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    asleepAgain = waitUntilAsleep(threadTask(self));
    release();
  });
  try {
    blocked();
  } catch (...) {
    helper.join();
    throw;
  }
  helper.join();
  EXPECT_TRUE(interruptedAsleep) << "the call never blocked";
  EXPECT_EQ(gInterruptions, 1);
  EXPECT_TRUE(asleepAgain) << "the call was not made again after the signal";
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t done = write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    ASSERT_GT(done, 0) << strerror(errno);
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
}

// --- Reads and the key wait ----------------------------------------------------

/// Reads from a pipe whose bytes come only after the read (or, when the
/// pipe is non-blocking, the source's wait for bytes) has been interrupted:
/// what the read returns.
std::string readAfterAnInterruption(bool nonBlocking) {
  int fds[2];
  if (pipe(fds) != 0) return "(no pipe)";
  if (nonBlocking) fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  FdSource source(fds[0], "NOTES.TXT", true);
  char buffer[16];
  std::size_t got = 0;
  try {
    interruptOnce([&] { got = source.read(buffer, sizeof buffer); }, [&] { writeAll(fds[1], "words"); });
  } catch (const IoFailure& failure) {
    ADD_FAILURE() << "the interrupted read failed: " << ioFailureReport(failure);
  }
  close(fds[1]);
  return std::string(buffer, got);
}

TEST(SystemCalls, AnInterruptedReadIsMadeAgain) { EXPECT_EQ(readAfterAnInterruption(false), "words"); }

TEST(SystemCalls, AnInterruptedWaitOnANonBlockingSourceIsMadeAgain) {
  EXPECT_EQ(readAfterAnInterruption(true), "words");
}

TEST(SystemCalls, AFailedReadIsReportedWithTheFileAndTheReason) {
  int fd = open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  FdSource source(fd, "NOTES", true);
  char buffer[16];
  try {
    source.read(buffer, sizeof buffer);
    ADD_FAILURE() << "a read of a directory succeeded";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.what, "read NOTES");
    EXPECT_EQ(failure.error, EISDIR);
  }
}

TEST(SystemCalls, AnInterruptedKeyWaitWaitsOn) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int key = -2;
  interruptOnce([&] { key = readTerminalKey(slave); }, [&] { writeAll(master, "k"); });
  EXPECT_EQ(key, 'k');
  close(master);
  close(slave);
}

TEST(SystemCalls, AnInterruptedWaitAfterEscStillTakesTheWholeCursorKey) {
  // After Esc the reader waits a while for the rest of a cursor key. That
  // wait is interrupted, made again, and then the rest comes: the key is a
  // cursor key (0), not Esc. The wait is made as long as the test's
  // patience, so that no schedule of the helper decides the outcome; a wait
  // that gives up when interrupted returns Esc at once.
  auto inPoll = [](long call) {
#ifdef SYS_poll
    if (call == SYS_poll) return true;
#endif
    return call == SYS_ppoll;
  };
  if (readFirstLine(threadTask(gettid()) + "/syscall").empty()) GTEST_SKIP() << "the kernel does not show system calls";
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const int gapMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(kPatience).count());
  InterruptHandler handler;
  const pid_t self = gettid();
  const pthread_t thread = pthread_self();
  std::atomic<bool> done{false};
  bool reached = false;
  std::thread helper([&] {
    if (!waitUntilAsleep(threadTask(self))) return;  // in the wait for Esc
    writeAll(master, "\x1b");
    // Asleep in the wait after Esc, interrupted, and asleep in it again.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    auto untilInPoll = [&] {
      while (!done && !inPoll(sleepingCall(threadTask(self))) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      return !done && std::chrono::steady_clock::now() < deadline;
    };
    if (!untilInPoll()) return;
    pthread_kill(thread, kInterrupt);
    while (!done && gInterruptions == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (!untilInPoll()) return;
    reached = true;
    // The rest of the key, then the terminal hangs up: the end of the
    // sequence, which would otherwise take a whole wait to tell.
    writeAll(master, "[A");
    close(master);
  });
  const int key = readTerminalKey(slave, gapMs);
  done = true;
  helper.join();
  EXPECT_TRUE(reached) << "the wait after Esc was not made again after the signal";
  EXPECT_EQ(key, 0);
  if (!reached) close(master);
  close(slave);
}

/// The exit status of a child that should end by itself: -1 (and the child
/// killed) when it is still running after the patience is spent.
int exitStatusOf(pid_t pid) {
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SystemCalls, AKeyWaitOnAHungUpTerminalEnds) {
  // The terminal went away (its master closed): the read fails, and the
  // wait ends with nothing read instead of trying again for ever.
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  close(master);
  const pid_t pid = fork();
  if (pid == 0) _exit(readTerminalKey(slave) == -1 ? 0 : 1);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(exitStatusOf(pid), 0) << "the wait did not end with nothing read";
  close(slave);
}

TEST(SystemCalls, ANonBlockingTerminalIsWaitedOnThroughAnInterruption) {
  // A terminal left non-blocking: the read finds nothing (EAGAIN), the wait
  // for a byte is interrupted, and the key still comes.
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) | O_NONBLOCK);
  int key = -2;
  interruptOnce([&] { key = readTerminalKey(slave); }, [&] { writeAll(master, "k"); });
  EXPECT_EQ(key, 'k');
  close(master);
  close(slave);
}

// --- Writes -------------------------------------------------------------------

/// Bytes that show where they were cut or doubled.
std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return bytes;
}

enum class Writer { kStandardOutput, kStandardError };
enum class Pipe { kBlocking, kNonBlocking };

/// A child process writes a megabyte through the Linux platform into a
/// pipe that nobody reads yet. Once the pipe is full and the child asleep,
/// a signal cuts the write short; asleep in the next write, which has
/// written nothing, a second signal makes it fail with EINTR. Then
/// everything is read. Returns what arrived; *status is the child's.
/// A non-blocking pipe cuts the first write short by itself, and both
/// signals interrupt the waits for room that follow.
std::string writeInterruptedTwice(Writer writer, Pipe kind, int* status) {
  const std::string bytes = pattern(1 << 20);
  int data[2], notes[2];
  if (pipe(data) != 0 || pipe(notes) != 0) return "no pipe";
  if (kind == Pipe::kNonBlocking) fcntl(data[1], F_SETFL, fcntl(data[1], F_GETFL) | O_NONBLOCK);
  const pid_t pid = fork();
  if (pid == 0) {
    const int target = writer == Writer::kStandardOutput ? 1 : 2;
    dup2(data[1], target);
    close(data[0]);
    close(data[1]);
    close(notes[0]);
    gNoteFd = notes[1];
    InterruptHandler handler;
    LinuxPlatform platform(std::uint32_t{1});
    try {
      if (writer == Writer::kStandardOutput) {
        platform.output().write(bytes);
        platform.output().flush();
      } else {
        platform.writeError(bytes);
      }
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  close(data[1]);
  close(notes[1]);
  const std::string task = "/proc/" + std::to_string(pid);
  bool blocked = true;
  for (int i = 0; i < 2 && blocked; ++i) {
    blocked = waitUntilAsleep(task);
    if (!blocked) break;
    kill(pid, kInterrupt);
    char note;
    while (read(notes[0], &note, 1) < 0 && errno == EINTR) {
    }
  }
  EXPECT_TRUE(blocked) << "the child never blocked in its write";
  const std::string got = test_support::readToEnd(data[0]);
  close(data[0]);
  close(notes[0]);
  while (waitpid(pid, status, 0) < 0 && errno == EINTR) {
  }
  return got;
}

TEST(SystemCalls, WritesGoOnAfterAShortWriteAndAnInterruptedOne) {
  for (Writer writer : {Writer::kStandardOutput, Writer::kStandardError}) {
    for (Pipe kind : {Pipe::kBlocking, Pipe::kNonBlocking}) {
      SCOPED_TRACE(std::string(writer == Writer::kStandardOutput ? "standard output" : "standard error") +
                   (kind == Pipe::kBlocking ? ", blocking" : ", non-blocking"));
      int status = 0;
      const std::string got = writeInterruptedTwice(writer, kind, &status);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
      EXPECT_EQ(got.size(), std::size_t{1} << 20);
      EXPECT_TRUE(got == pattern(1 << 20)) << "the bytes arrived cut, doubled or out of order";
    }
  }
}

TEST(SystemCalls, AStandardErrorThatFailsIsGivenUpQuietly) {
  // The report of a failed standard output has nowhere left to go when
  // standard error fails too (a full disk): the write is given up, and the
  // program still ends by itself.
  const pid_t pid = fork();
  if (pid == 0) {
    const int full = open("/dev/full", O_WRONLY);
    if (full < 0) _exit(3);
    dup2(full, 2);
    LinuxPlatform platform(std::uint32_t{1});
    platform.writeError("I/O error: write standard output: No space left on device\n");
    _exit(0);
  }
  ASSERT_GT(pid, 0);
  EXPECT_EQ(exitStatusOf(pid), 0) << "the write to a failing standard error never gave up";
}

// --- Closing ------------------------------------------------------------------

TEST(SystemCalls, AFailedCloseIsReportedAndNeverRepeated) {
  int fd = open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  {
    FdSource source(fd, "NOTES.TXT", true);
    close(fd);  // behind the source's back: its own close fails
    try {
      source.close();
      ADD_FAILURE() << "the failed close went unreported";
    } catch (const IoFailure& failure) {
      EXPECT_EQ(failure.what, "close NOTES.TXT");
      EXPECT_EQ(failure.error, EBADF);
      EXPECT_FALSE(failure.outputFailed);
    }
    // The number is free again and taken by the next open; neither a second
    // close nor the end of the source may close that one.
    ASSERT_EQ(open("/dev/null", O_RDONLY), fd);
    source.close();
  }
  EXPECT_NE(fcntl(fd, F_GETFD), -1) << "a descriptor the source no longer owned was closed";
  close(fd);
}

TEST(SystemCalls, AnOwnedSourceClosesItsDescriptorOnceAndABorrowedOneNever) {
  int owned = open("/dev/null", O_RDONLY), borrowed = open("/dev/null", O_RDONLY);
  ASSERT_GE(owned, 0);
  ASSERT_GE(borrowed, 0);
  {
    FdSource a(owned, "A", true);
    FdSource b(borrowed, "", false);
    b.close();
  }
  EXPECT_EQ(fcntl(owned, F_GETFD), -1);
  EXPECT_NE(fcntl(borrowed, F_GETFD), -1);
  close(borrowed);
}

// --- The kernel's random source ---------------------------------------------

/// The unpredictable bytes of a run without a seed, after the kernel's
/// source gave the scripted answers.
std::string unpredictableBytes(std::deque<RandomReply> replies, std::size_t count) {
  gRandomReplies = std::move(replies);
  gRandomNext = 0;
  gRandomCalls = 0;
  RandomPool pool;
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(pool.take()));
  EXPECT_TRUE(gRandomReplies.empty()) << gRandomReplies.size() << " answers were not asked for";
  gRandomReplies.clear();
  return bytes;
}

std::string counting(std::size_t from, std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(from + i));
  return bytes;
}

TEST(SystemCalls, TheRandomSourceIsAskedAgainWhenInterruptedOrShort) {
  // A pool filled by an interrupted call, two short ones (of one byte and
  // of 99), another interrupted one and the rest; the next pool by one call.
  constexpr std::size_t pool = RandomPool::kSize;
  const std::string bytes = unpredictableBytes(
      {{EINTR, 0}, {0, 1}, {0, 99}, {EINTR, 0}, {0, pool * 4}, {0, pool * 4}}, pool + 44);
  EXPECT_EQ(bytes, counting(0, pool) + counting(pool, 44));
  EXPECT_EQ(gRandomCalls, 6u);
}

TEST(SystemCalls, WithoutARandomSourceTheBytesLeftAreZero) {
  // A source that fails, or that ends, leaves the rest of the pool at 0;
  // the next pool asks again.
  constexpr std::size_t pool = RandomPool::kSize;
  EXPECT_EQ(unpredictableBytes({{ENOSYS, 0}, {0, 10}}, pool + 10), std::string(pool, '\0') + counting(0, 10));
  EXPECT_EQ(unpredictableBytes({{0, 56}, {0, 0}, {0, 10}}, pool + 10),
            counting(0, 56) + std::string(pool - 56, '\0') + counting(56, 10));
  // Zero, not what the pool held before.
  EXPECT_EQ(unpredictableBytes({{0, pool}, {ENOSYS, 0}, {0, 10}}, 2 * pool + 10),
            counting(0, pool) + std::string(pool, '\0') + counting(pool, 10));
}

}  // namespace
}  // namespace jabberix
