// A pause whose key comes from a terminal while standard output goes into a
// file: the prompt shows on that terminal and is erased there after the
// key, so the user sees why the program waits, and the file gets exactly
// the bytes it gets when the keys come from anywhere else.
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using jabberix::test_support::ChildProcess;
using jabberix::test_support::countOf;
using jabberix::test_support::kPausePromptText;
using jabberix::test_support::PseudoTerminal;
using jabberix::test_support::TempDir;

const std::vector<std::string> kArguments = {"--seed=5", "/A", "/MY12", "/PR4"};

std::string shownAndErased() {
  std::string bytes(kPausePromptText);
  for (std::size_t i = 0; i < kPausePromptText.size(); ++i) bytes += "\b \b";
  return bytes;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void redirect(int target, const std::string& path, int flags) {
  int fd = open(path.c_str(), flags, 0600);
  dup2(fd, target);
  if (fd != target) close(fd);
}

/// The bytes of the same run with its keys, a Space and then 'q', on
/// standard input from a file.
std::string withKeysFromAFile(const TempDir& dir) {
  const std::string keys = dir.file("keys", " q");
  ChildProcess child(kArguments, [&] { redirect(0, keys, O_RDONLY); });
  EXPECT_TRUE(child.exitedWith(0)) << child.describeStatus();
  return child.out();
}

/// Waits for the n-th prompt on the terminal and for its key mode, then
/// types the key.
void answer(ChildProcess& child, const PseudoTerminal& pty, std::size_t n, const char* key) {
  ASSERT_TRUE(child.collectUntilSeen(pty.master(), kPausePromptText, n) &&
              child.collectUntil([&] { return pty.inKeyMode(); }));
  pty.type(key);
}

TEST(PausePrompt, KeysFromATerminalAndOutputIntoAFileShowThePromptOnTheTerminal) {
  struct Case {
    const char* what;
    bool inputOnTerminal;  // else standard input is at its end and the keys come from /dev/tty
  };
  const Case cases[] = {{"standard input on the terminal", true}, {"the controlling terminal", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string expected = withKeysFromAFile(dir);
    const std::string file = dir.path() + "/out";
    PseudoTerminal pty;
    ChildProcess child(kArguments, [&] {
      pty.becomeControllingTerminal();
      pty.attach(c.inputOnTerminal, false);
      pty.closeInChild();
      redirect(1, file, O_WRONLY | O_CREAT | O_TRUNC);
    });
    child.watch(pty.master());
    answer(child, pty, 1, " ");
    answer(child, pty, 2, "q");
    EXPECT_TRUE(child.exitedWith(0)) << child.describeStatus();
    EXPECT_EQ(child.text(pty.master()), shownAndErased() + shownAndErased());
    EXPECT_EQ(readFile(file), expected);
    EXPECT_EQ(countOf(expected, kPausePromptText), 2u);
    EXPECT_TRUE(pty.asBefore());
  }
}

TEST(PausePrompt, OutputOnTheTerminalShowsThePromptOnce) {
  PseudoTerminal pty;
  ChildProcess child(kArguments, [&] {
    pty.takeOverInChild();
  });
  child.watch(pty.master());
  answer(child, pty, 1, " ");
  answer(child, pty, 2, "q");
  EXPECT_TRUE(child.exitedWith(0)) << child.describeStatus();
  EXPECT_EQ(countOf(child.text(pty.master()), kPausePromptText), 2u);
}

}  // namespace
