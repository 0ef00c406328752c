// How the built program fails, and that bad input never makes it crash or
// hang: failed output, a reader that goes away, failed reads of sources,
// scripts and standard input, a source that cannot be opened, and runs on
// hostile files and extreme settings. Every run ends with its documented
// exit status; where a run can be made in-process too, its bytes are
// compared with that run.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "driver/program.h"
#include "support/scripted_platform.h"

namespace jabberix {
namespace {

using test_support::ChildProcess;
using test_support::enterDirectory;
using test_support::countOf;
using test_support::InDirectory;
using test_support::TempDir;
using test_support::UnprivilegedUser;

constexpr std::uint32_t kSeed = 977;
const std::string kBannerLine = std::string(kBanner) + "\r\n";

std::vector<std::string> withSeed(std::vector<std::string> options) {
  options.insert(options.begin(), "--seed=" + std::to_string(kSeed));
  return options;
}

/// Puts a file (or a directory) on a descriptor of the child.
void redirect(int target, const std::string& path, int flags) {
  int fd = open(path.c_str(), flags);
  dup2(fd, target);
  if (fd != target) close(fd);
}

struct Streams {
  std::string out;
  std::string err;
};

/// The same run in-process, in the working directory dir.
Streams inProcess(const std::string& dir, const std::vector<std::string>& options,
                  const std::string& standardInput) {
  InDirectory inside(dir);
  ScriptedPlatform platform(kSeed, standardInput);
  EXPECT_EQ(runProgram(platform, options), 0);
  return {platform.written(), platform.errors};
}

TEST(Failures, FailedStandardOutputIsReportedOnStandardErrorWithStatus2) {
  TempDir dir;
  const std::string directory = dir.path();
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::function<void()> setUp;
    std::string report;
  };
  const Case cases[] = {
      {"a full device", {"/MY1000"}, [] { redirect(1, "/dev/full", O_WRONLY); },
       "I/O error: write standard output: No space left on device\n"},
      {"a closed standard output", {"/MY1000"}, [] { close(1); },
       "I/O error: write standard output: Bad file descriptor\n"},
      // The read fails first; its report cannot be written on standard
      // output either, so it goes to standard error.
      {"a failed read reported on a full device",
       {"/INPUT"},
       [&] {
         redirect(0, directory, O_RDONLY);
         redirect(1, "/dev/full", O_WRONLY);
       },
       "I/O error: read standard input: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildProcess child(withSeed(c.options), c.setUp);
    EXPECT_TRUE(child.exitedWith(2)) << child.describeStatus();
    EXPECT_EQ(child.err(), c.report);
  }
}

TEST(Failures, AReaderThatGoesAwayEndsTheRunQuietlyUnlessSigpipeIsIgnored) {
  // At the default action of SIGPIPE a shell sees the program ended by the
  // signal (status 141), as it sees other tools in a pipeline; where the
  // signal cannot end it (blocked by whoever started it), the broken pipe
  // still ends the run at once, with exit status 141. Where it is ignored
  // (as `trap '' PIPE` leaves it), the broken pipe is a failed write: the
  // report on standard error, status 2.
  enum class End { BySignal, Quietly, Reported };
  struct Case {
    const char* what;
    std::function<void()> setUp;
    End end;
    bool plain = false;
  };
  const Case cases[] = {
      {"SIGPIPE at its default", [] {}, End::BySignal},
      {"SIGPIPE ignored by the parent", [] { signal(SIGPIPE, SIG_IGN); }, End::Reported},
      {"SIGPIPE ignored, --plain", [] { signal(SIGPIPE, SIG_IGN); }, End::Reported, true},
      {"SIGPIPE blocked by the parent",
       [] {
         sigset_t pipeSignal;
         sigemptyset(&pipeSignal);
         sigaddset(&pipeSignal, SIGPIPE);
         sigprocmask(SIG_BLOCK, &pipeSignal, nullptr);
       },
       End::Quietly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A budget the run cannot finish while the reader is still there.
    std::vector<std::string> options = {"/MY2147483647"};
    if (c.plain) options.insert(options.begin(), "--plain");
    ChildProcess child(withSeed(options), c.setUp);
    ASSERT_TRUE(child.collectUntilSeen(child.stdoutFd(), "\n"));
    child.closeStdout();
    switch (c.end) {
      case End::BySignal:
        EXPECT_TRUE(child.killedBy(SIGPIPE)) << child.describeStatus();
        EXPECT_EQ(child.err(), "");
        break;
      case End::Quietly:
        // 128 + SIGPIPE, the status a shell shows for a tool ended by one.
        EXPECT_TRUE(child.exitedWith(141)) << child.describeStatus();
        EXPECT_EQ(child.err(), "");
        break;
      case End::Reported:
        EXPECT_TRUE(child.exitedWith(2)) << child.describeStatus();
        EXPECT_EQ(child.err(), std::string(c.plain ? "jabberix: " : "") + "I/O error: write standard output: Broken pipe\n");
        break;
    }
  }
}

/// True when reading this process's own memory file at offset 0 fails with
/// EIO: a regular file that opens but cannot be read.
bool ownMemoryFileFailsToRead() {
  int fd = open("/proc/self/mem", O_RDONLY);
  if (fd < 0) return false;
  char c;
  bool eio = read(fd, &c, 1) < 0 && errno == EIO;
  close(fd);
  return eio;
}

TEST(Failures, AFailedReadIsReportedOnStandardOutputWithStatus2) {
  TempDir dir;
  dir.file("input.scr", "/INPUT\r\n/TEST\r\n");
  const std::string directory = dir.path();
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::function<void()> setUp;
    std::string expected;  // everything after the banner
  };
  const std::string stdinIsDirectory = "I/O error: read standard input: Is a directory\r\n";
  const Case cases[] = {
      {"/INPUT from a directory", {"/INPUT"}, [&] { redirect(0, directory, O_RDONLY); }, stdinIsDirectory},
      {"a script from a directory on standard input", {"/SC"}, [&] { redirect(0, directory, O_RDONLY); },
       stdinIsDirectory},
      {"a key from a directory on standard input",
       {"/PR1", "/MY3"},
       [&] { redirect(0, directory, O_RDONLY); },
       ""},
      // With standard input closed, a script that reads standard input must
      // meet the closed descriptor, not its own file.
      {"/INPUT in a script with standard input closed",
       {"/SCinput.scr"},
       [&] {
         close(0);
         enterDirectory(directory);
       },
       "I/O error: read standard input: Bad file descriptor\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildProcess child(withSeed(c.options), c.setUp);
    EXPECT_TRUE(child.exitedWith(2)) << child.describeStatus();
    const std::string& out = child.out();
    if (c.expected.empty()) {
      // The run got as far as its first pause; the report starts a line of
      // its own after the prompt.
      EXPECT_NE(out.find("[Pause- Space=Continue, Q=Quit]\r\n" + stdinIsDirectory), std::string::npos) << out;
    } else {
      EXPECT_EQ(out, kBannerLine + c.expected);
    }
    EXPECT_EQ(countOf(out, "I/O error: "), 1u);
    EXPECT_EQ(child.err(), "");
  }
}

TEST(Failures, AFileThatOpensButFailsToReadIsReportedWithStatus2) {
  // A process's own memory file opens, and a read at its start fails.
  if (!ownMemoryFileFailsToRead()) GTEST_SKIP() << "this system's /proc/self/mem does not fail a read at its start";
  struct Case {
    const char* what;
    std::string option;
    std::string expected;  // everything after the banner
  };
  // A source file is named as it is loaded (the directory part as written,
  // then the entry's own name), a script as it is written, in upper case.
  const Case cases[] = {
      {"a source file", "/F/proc/self/mem",
       "Parsing: /PROC/SELF/MEM\r\nI/O error: read /PROC/SELF/mem: Input/output error\r\n"},
      {"a script", "/SC/proc/self/mem", "I/O error: read /PROC/SELF/MEM: Input/output error\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildProcess child(withSeed({c.option}));
    EXPECT_TRUE(child.exitedWith(2)) << child.describeStatus();
    EXPECT_EQ(child.out(), kBannerLine + c.expected);
    EXPECT_EQ(child.err(), "");
  }
}

TEST(Failures, AMatchedSourceThatCannotBeOpenedEndsWithFileNotFoundAndStatus1) {
  // The directory search reports the file; opening it for reading fails.
  const UnprivilegedUser user;
  if (auto why = user.cannotRun(JABBERIX_BINARY)) GTEST_SKIP() << *why;
  TempDir dir;
  user.letIn(dir);
  const std::string locked = dir.file("locked.txt", "words\r\n");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  const std::string directory = dir.path();
  ChildProcess child(withSeed({"/Flocked.txt", "/TEST"}), [&] {
    enterDirectory(directory);
    user.become();
  });
  EXPECT_TRUE(child.exitedWith(1)) << child.describeStatus();
  EXPECT_EQ(child.out(), kBannerLine + "Parsing: LOCKED.TXT\r\nFile not found: \"locked.txt\"\r\n");
  EXPECT_EQ(child.err(), "jabberix: cannot open \"locked.txt\": Permission denied\n");
}

TEST(Failures, HostileInputAndExtremeSettingsEndNormally) {
  TempDir dir;
  std::string everyByte;
  for (int i = 0; i < 4096; ++i)
    for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
  dir.file("binary.dat", everyByte);
  dir.file("nul.txt", std::string("abc\0def ghi.\r\n", 14));
  dir.file("long.txt", std::string(10000, 'x') + "\r\ntail.\r\n");
  const std::string oneWord(1 << 20, 'w');
  dir.file("word.txt", oneWord);
  dir.dir("sub");
  dir.file("self.scr", "/SCSELF.SCR\r\n");
  const std::string listed80w = "3: (0) " + std::string(80, 'w') + "\r\n";
  const auto cutLine = [](const std::string& source) {
    return "jabberix: " + source + ": 1 line longer than 255 bytes was cut to its first 255; folding the text "
           "(fold -s -w 250) keeps all of it\n";
  };

  struct Case {
    std::vector<std::string> options;
    std::string standardInput;
    std::vector<std::string> contains;  // besides matching the in-process run
    std::string complaint = "";         // all of standard error
  };
  const Case cases[] = {
      {{"/Fbinary.dat"}, "", {"Phrases:     "}},
      {{"/Fnul.txt", "/TEST"}, "", {std::string("3: (0) abc\0def ghi.\r\n", 21)}},
      {{"/Flong.txt", "/TEST"}, "", {"3: (0) " + std::string(80, 'x') + "\r\n4: (0) tail.\r\n"},
       cutLine("long.txt")},
      {{"/Fword.txt", "/TEST"}, "", {listed80w}, cutLine("word.txt")},
      {{"/INPUT", "/TEST"}, oneWord + "\r\n.\r\n", {listed80w}, cutLine("standard input")},
      {{"/Fsub"}, "", {"Parsing: SUB\r\n\r\nJabberix:    162 bytes used."}, "jabberix: no file matches \"SUB\"\n"},
      {{"/SCself.scr"}, "", {"\r\nToo many nested scripts: \"SELF.SCR\"\r\n\r\n"}},
      {{"/SC" + std::string(252, 'a')}, "", {"File not found: \"" + std::string(252, 'A') + "\"\r\n"}},
      {{"/SC" + std::string(300, 'a')}, "", {"File not found: \"" + std::string(252, 'A') + "\"\r\n"},
       "jabberix: \"/SC" + std::string(252, 'a') + "\": cut to its first 255 bytes, of 303\n"},
      {{"/MY-32768"}, "", {"Lines to go: -32768\r\n\r\n\r\n"}},
      {{"/MY65535"}, "", {"Lines to go: 65535\r\n"}},
      {{"/MY$FFFF"}, "", {"Lines to go: 65535\r\n"}},
      {{"/MY2147483648"}, "", {"Lines to go: 0\r\n"},
       "jabberix: \"/MY2147483648\": \"2147483648\" is out of range; 0 is used\n"},
      {{"/MY2147483647", "/PR1"}, "q", {"Lines to go: 2147483647\r\n"}},
      {{"/MY2147483647", "/MX65535", "/P0", "/PR1"}, "\x1b", {"Lines to go: 2147483647\r\n"}},
      {{"/MX0", "/MY50"}, "", {}},
      {{"/MX1", "/MY50"}, "", {}},
      {{"/MX65535", "/MY50"}, "", {}},
      {{"/MX-32768", "/MY50"}, "", {}},
      {{"/P0", "/MY50"}, "", {}},
      {{"/P65535", "/MY50"}, "", {}},
      {{"/SP-32768"}, "", {}},
      {{"/SP32767"}, "", {}},
      {{"/S-1"}, "", {}},
      {{"/S32767"}, "", {}},
      {{"/PR65535"}, "", {}},
      {{"/PR-1", "/MY70000"}, "", {}},
  };
  const std::string directory = dir.path();
  const std::string inputFile = dir.path() + "/stdin";
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& o : c.options) shown += (o.size() > 40 ? o.substr(0, 40) + "..." : o) + " ";
    SCOPED_TRACE(shown);
    dir.file("stdin", c.standardInput);
    ChildProcess child(withSeed(c.options), [&] {
      enterDirectory(directory);
      redirect(0, inputFile, O_RDONLY);
    });
    EXPECT_TRUE(child.exitedWith(0)) << child.describeStatus();
    const std::string& out = child.out();
    const Streams same = inProcess(dir.path(), c.options, c.standardInput);
    EXPECT_TRUE(out == same.out) << "the binary and the in-process run differ";
    EXPECT_EQ(child.err(), same.err);
    EXPECT_EQ(child.err(), c.complaint);
    for (const std::string& part : c.contains) EXPECT_NE(out.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace jabberix
