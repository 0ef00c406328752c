// Whole runs of the built program that load sources: files by pattern,
// standard input through a pipe, option scripts. Every byte of standard
// output and the exit status are compared.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

using jabberix::test_support::enterDirectory;
using jabberix::test_support::TempDir;
using jabberix::test_support::UnprivilegedUser;

const std::string kBannerLine = "Jabberix v" JABBERIX_VERSION " - a text babbler, by the Jabberix developers\r\n";
const std::string kBuiltIns =
    "1: (0) Daro, blab, this is simply the sample phrase for Jabberix\r\n"
    "2: (0) Jabberix is the bumbling, babbling sibling to Brisk-Blurbs\r\n";
const std::string kFox = "The quick brown fox jumps over the lazy dog and keeps running far away from here";

struct Outcome {
  std::string output;
  int status = -1;
};

/// Runs the program in dir with these arguments (a --seed first), its
/// standard input a pipe fed with input, in a session of its own so that no
/// controlling terminal is there; as that user, when one is given.
Outcome runIn(const std::string& dir, std::vector<std::string> arguments, const std::string& input = "",
              const UnprivilegedUser* user = nullptr) {
  arguments.insert(arguments.begin(), "--seed=1");
  jabberix::test_support::ChildProcess child(arguments, [&] {
    enterDirectory(dir);
    // The pipe's writer is a process of its own, so that input larger than
    // the pipe holds does not stall the program's start.
    int feed[2];
    if (pipe(feed) != 0) _exit(127);
    if (fork() == 0) {
      close(feed[0]);
      for (std::size_t done = 0; done < input.size();) {
        ssize_t n = write(feed[1], input.data() + done, input.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      _exit(0);
    }
    close(feed[1]);
    dup2(feed[0], STDIN_FILENO);
    close(feed[0]);
    if (user) user->become();
  });
  Outcome outcome;
  int wstatus = child.wait();
  outcome.output = child.out();
  outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return outcome;
}

TEST(LoadingRun, UpperCasedPatternReachesLowerCaseFiles) {
  TempDir tmp;
  tmp.dir("Docs");
  tmp.file("Docs/story.txt", kFox + "\r\n" + kFox + "\r\n");
  tmp.file("Docs/summary.md", "Not matched.\r\n");
  Outcome run = runIn(tmp.path(), {"/fdocs/s*.TXT", "/TEST"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kBannerLine +
                            "Parsing: DOCS/S*.TXT\r\n"
                            "Source File #1: DOCS/story.txt\r\n" +
                            kBuiltIns +
                            "3: (0) The quick brown fox jumps over the lazy dog and keeps running far away from\r\n"
                            "4: (0) here The quick brown fox jumps over the lazy dog and keeps running far away\r\n"
                            "5: (0) from here\r\n");
}

TEST(LoadingRun, StarDotStarTakesNamesWithoutADot) {
  TempDir tmp;
  tmp.file("readme", "Read me first.\r\n");
  tmp.file("a.txt", "Second file.\r\n");
  tmp.file(".hidden", "Never loaded.\r\n");
  Outcome run = runIn(tmp.path(), {"/F*.*", "/TEST"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kBannerLine + "Parsing: *.*\r\n" + kBuiltIns +
                            "3: (0) Second file.\r\n"
                            "4: (0) Read me first.\r\n");
}

TEST(LoadingRun, StandardInputFromAPipe) {
  TempDir tmp;
  // 'Ok' is stored and then taken back, its block with it: four phrases of
  // 81 bytes are in use.
  Outcome run = runIn(tmp.path(), {"/INPUT", "/MY0"}, "Hello world. This is\nit! Ok.\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kBannerLine +
                            "\r\n"
                            "Jabberix:    324 bytes used.\r\n"
                            "Phrases:     4\r\n"
                            "Lines to go: 0\r\n"
                            "\r\n"
                            "\r\n");

  Outcome listed = runIn(tmp.path(), {"/input", "/test"}, "Hello world. This is\nit! Ok.\n");
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.output, kBannerLine + kBuiltIns + "3: (0) Hello world\r\n4: (0) This is it\r\n");
}

TEST(LoadingRun, OptionScriptFromAFileAndFromStandardInput) {
  TempDir tmp;
  tmp.file("run.scr", "/R\r\n/Fnotes.txt\r\n/SCmissing.scr\r\n/test\r\n");
  tmp.file("notes.txt", "Mid-day at 5, then rest!\r\n");
  Outcome run = runIn(tmp.path(), {"/scRUN.SCR"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kBannerLine +
                            "Parsing: NOTES.TXT\r\n"
                            "File not found: \"MISSING.SCR\"\r\n" +
                            kBuiltIns + "3: (0) Mid day at  then rest\r\n");

  Outcome piped = runIn(tmp.path(), {"/SC"}, "/Fnotes.txt\n/TEST\n/INPUT\nPiped in. Tail\n");
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.output, kBannerLine + "Parsing: NOTES.TXT\r\n" + kBuiltIns +
                              "3: (0) Mid-day at 5, then rest!\r\n"
                              "4: (0) Piped in\r\n");
}

TEST(LoadingRun, UnreadableMatchEndsWithStatusOne) {
  const UnprivilegedUser user;
  if (auto why = user.cannotRun(JABBERIX_BINARY)) GTEST_SKIP() << *why;
  TempDir tmp;
  user.letIn(tmp);
  tmp.file("a.txt", "Loaded first.\r\n");
  const std::string locked = tmp.file("b.txt", "Never read.\r\n");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  Outcome run = runIn(tmp.path(), {"/F*.TXT", "/TEST"}, "", &user);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, kBannerLine + "Parsing: *.TXT\r\nFile not found: \"b.txt\"\r\n");
}

}  // namespace
