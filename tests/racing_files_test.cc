// Files that change under the program: a source or a script that is a
// regular file when the program looks for it and a FIFO (with no writer)
// when it opens it. The opening never waits; what it opened is no regular
// file, so it is a file that cannot be opened, and the run goes on or ends
// as for any such file.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "driver/program.h"
#include "linux/linux_file_tree.h"
#include "support/child_process.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace jabberix {
namespace {

/// The real file system, but each file the program opens is first swapped
/// for a FIFO of the same name: the moment between finding a file and
/// opening it, every time.
class SwappingFileTree : public LinuxFileTree {
 public:
  std::unique_ptr<ByteSource> openFile(const std::string& path, std::string_view name, int* error) override {
    ++swaps;
    if (unlink(path.c_str()) != 0 || mkfifo(path.c_str(), 0600) != 0) ADD_FAILURE() << "cannot swap " << path;
    return LinuxFileTree::openFile(path, name, error);
  }
  int swaps = 0;
};

class SwappingPlatform : public ScriptedPlatform {
 public:
  FileTree& fileTree() override { return files; }
  SwappingFileTree files;
};

TEST(RacingFiles, AFifoSwappedInAfterTheSearchIsAFileThatCannotBeOpened) {
  test_support::TempDir dir;
  test_support::InDirectory inside(dir.path());
  dir.file("SOURCE.TXT", "Words to babble from, enough of them to fill a phrase or two of the store.\n");
  dir.file("lower.scr", "/MY3\n");
  {
    // A script, found by listing its folder: the run goes on without it.
    SwappingPlatform platform;
    EXPECT_EQ(runProgram(platform, {"/SClower.scr", "/MY2"}), 0);
    EXPECT_EQ(platform.files.swaps, 1);
    EXPECT_NE(platform.written().find("\r\nFile not found: \"LOWER.SCR\"\r\n"), std::string::npos);
    EXPECT_NE(platform.written().find("Lines to go: 2\r\n"), std::string::npos);
    EXPECT_EQ(platform.errors, "jabberix: cannot open \"LOWER.SCR\": not a regular file\n");
  }
  {
    // A source that the search found: the run ends, as for any match that
    // cannot be opened.
    SwappingPlatform platform;
    EXPECT_EQ(runProgram(platform, {"/FS*.TXT"}), 1);
    EXPECT_EQ(platform.files.swaps, 1);
    EXPECT_NE(platform.written().find("Parsing: S*.TXT\r\nFile not found: \"SOURCE.TXT\"\r\n"), std::string::npos)
        << platform.written();
    EXPECT_EQ(platform.errors, "jabberix: cannot open \"SOURCE.TXT\": not a regular file\n");
  }
}

TEST(RacingFiles, TheProgramNamingAFifoEndsWithoutAWriter) {
  // The built program, a FIFO named as a script and as a source, and one in
  // a folder a pattern lists: none is waited on.
  test_support::TempDir dir;
  ASSERT_EQ(mkfifo((dir.path() + "/PIPE.SCR").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir.path() + "/PIPE.TXT").c_str(), 0600), 0);
  dir.file("stdin", "");
  const std::string where = dir.path();
  test_support::ChildProcess child({"--seed=2", "/SCPIPE.SCR", "/FPIPE.TXT", "/F*", "/MY1"},
                                   [&] { test_support::enterDirectoryWithInput(where, "stdin"); });
  EXPECT_TRUE(child.exitedWith(0)) << child.describeStatus();
  EXPECT_NE(child.out().find("File not found: \"PIPE.SCR\"\r\nParsing: PIPE.TXT\r\nParsing: *\r\n"),
            std::string::npos)
      << child.out();
  EXPECT_EQ(child.err(),
            "jabberix: cannot open \"PIPE.SCR\": not a regular file\n"
            "jabberix: no file matches \"PIPE.TXT\"\n");
}

}  // namespace
}  // namespace jabberix
