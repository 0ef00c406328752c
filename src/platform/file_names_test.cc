#include "platform/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace jabberix {
namespace {

using test_support::InDirectory;
using test_support::TempDir;
using Names = std::vector<std::string>;

/// What the directory search finds, as plain strings.
Names found(std::string_view pattern) {
  const NameList list = findMatchingFiles(pattern);
  Names names;
  for (std::size_t i = 0; i < list.size(); ++i) names.emplace_back(list[i]);
  return names;
}

std::size_t openDescriptors() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST(DirectoryPart, BothSlashesSeparateAndColonDoesNot) {
  EXPECT_EQ(directoryPart("A/B/*.TXT"), "A/B/");
  EXPECT_EQ(directoryPart("A\\B\\*.TXT"), "A\\B\\");
  EXPECT_EQ(directoryPart("A\\B/C\\D"), "A\\B/C\\");
  EXPECT_EQ(directoryPart("/*.TXT"), "/");
  EXPECT_EQ(directoryPart("DOCS/"), "DOCS/");
  EXPECT_EQ(directoryPart("*.TXT"), "");
  EXPECT_EQ(directoryPart("C:*.TXT"), "");
  EXPECT_EQ(directoryPart(""), "");
}

TEST(Wildcard, Matching) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*", "abc", true},
      {"*.TXT", "notes.txt", true},
      {"*.TXT", "notes.txt.bak", false},
      {"*.TXT", ".txt", false},          // a leading dot wants a dot in the pattern
      {"NOTES.TXT", "Notes.Txt", true},  // letters without case
      {"?", "a", true},
      {"?", "", false},
      {"?", "ab", false},
      {"A?C", "abc", true},
      {"A?C", "a.c", true},
      {"A*C", "ac", true},               // '*' may stand for nothing
      {"*A*B", "xaxxb", true},
      {"*A*B", "xaxxbc", false},
      {"A*B*C", "abxbxc", true},
      {"*.*", "README", true},           // every name, one without a dot as well
      {"*.*", "a.b", true},
      {"*.*", ".profile", false},
      {"*", ".profile", false},
      {"?PROFILE", ".profile", false},
      {".P*", ".profile", true},
      {".*", ".profile", true},
      {"[AB]", "a", false},              // no other byte is special
      {"[AB]", "[ab]", true},
      {"\xc9*", "\xe9x", false},         // bytes above 127 are never letters
      {"\xe9*", "\xe9x", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " ~ " << c.name;
}

TEST(ResolveName, EachComponentWithoutCase) {
  TempDir tmp;
  tmp.dir("Sub/Deeper");
  tmp.file("Sub/Deeper/File.Txt", "x");
  const std::string base = tmp.path();
  EXPECT_EQ(resolveName(base + "/SUB/DEEPER/FILE.TXT"), base + "/Sub/Deeper/File.Txt");
  EXPECT_EQ(resolveName(base + "\\SUB\\deeper/file.TXT"), base + "/Sub/Deeper/File.Txt");
  EXPECT_EQ(resolveName(base + "/SUB/"), base + "/Sub/");
  // What matches nothing is kept as written.
  EXPECT_EQ(resolveName(base + "/SUB/NOPE/FILE.TXT"), base + "/Sub/NOPE/FILE.TXT");

  InDirectory inside(base);
  EXPECT_EQ(resolveName("SUB/DEEPER/FILE.TXT"), "Sub/Deeper/File.Txt");
  EXPECT_EQ(resolveName("./SUB/../SUB/DEEPER"), "./Sub/../Sub/Deeper");
}

TEST(ResolveName, AsWrittenFirstThenFirstInBytewiseOrder) {
  TempDir tmp;
  for (const char* name : {"abc", "Abc", "ABc"}) tmp.file(name, name);
  InDirectory inside(tmp.path());
  EXPECT_EQ(resolveName("ABC"), "ABc");  // 'B' sorts before 'b', 'A' before 'a'
  EXPECT_EQ(resolveName("Abc"), "Abc");
  tmp.file("ABC", "");
  EXPECT_EQ(resolveName("ABC"), "ABC");
}

class MatchingFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"b.txt", "A.TXT", "a.txt", "c.TXT", "\xc3\xa9t\xc3\xa9.txt", "notes.doc", ".hidden.txt", "back\\slash.txt"})
      tmp.file(name, "text");
    tmp.dir("dir.txt");
    tmp.dir("Sub");
    tmp.file("Sub/inner.txt", "text");
    std::filesystem::create_symlink("b.txt", tmp.path() + "/link.txt");
    std::filesystem::create_symlink("nowhere", tmp.path() + "/dangling.txt");
    std::filesystem::create_directory_symlink("Sub", tmp.path() + "/sublink.txt");
  }
  TempDir tmp;
};

TEST_F(MatchingFiles, RegularFilesInBytewiseOrder) {
  InDirectory inside(tmp.path());
  // No directory, no link to one, no dangling link, no hidden file, and no
  // name holding a '\'. Bytes above 127 sort after every ASCII byte.
  EXPECT_EQ(found("*.TXT"),
            (Names{"A.TXT", "a.txt", "b.txt", "c.TXT", "link.txt", "\xc3\xa9t\xc3\xa9.txt"}));
  EXPECT_EQ(found("*"),
            (Names{"A.TXT", "a.txt", "b.txt", "c.TXT", "link.txt", "notes.doc", "\xc3\xa9t\xc3\xa9.txt"}));
  EXPECT_EQ(found(".H*"), (Names{".hidden.txt"}));
  EXPECT_EQ(found("?.TXT"), (Names{"A.TXT", "a.txt", "b.txt", "c.TXT"}));
  EXPECT_EQ(found("*SLASH*"), Names{});
  EXPECT_EQ(found("Z*"), Names{});
}

TEST_F(MatchingFiles, DirectoryPartIsResolvedButNotExpanded) {
  InDirectory inside(tmp.path());
  EXPECT_EQ(found("SUB/*.TXT"), Names{"inner.txt"});
  EXPECT_EQ(found("SUB\\*.TXT"), Names{"inner.txt"});
  EXPECT_EQ(found("S*/*.TXT"), Names{});
  EXPECT_EQ(found(tmp.path() + "/SUB/I*"), Names{"inner.txt"});
  EXPECT_EQ(found("SUB/"), Names{});
  EXPECT_EQ(found(""), Names{});
}

TEST_F(MatchingFiles, NameWithoutWildcardsMatchesAtMostOneFile) {
  InDirectory inside(tmp.path());
  EXPECT_EQ(found("A.TXT"), Names{"A.TXT"});  // as written, though a.txt matches too
  EXPECT_EQ(found("B.TXT"), Names{"b.txt"});  // the entry's own name
  EXPECT_EQ(found("LINK.TXT"), Names{"link.txt"});
  EXPECT_EQ(found("DIR.TXT"), Names{});
  EXPECT_EQ(found("DANGLING.TXT"), Names{});
  EXPECT_EQ(found("NOPE.TXT"), Names{});
  EXPECT_EQ(found(std::string("A.TXT\0", 6)), Names{});
}

TEST(FileExists, ReadableRegularFilesOnly) {
  TempDir tmp;
  const std::string readOnly = tmp.file("read-only.txt", "text");
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  tmp.file("lower.txt", "text");
  tmp.dir("folder");
  std::filesystem::create_symlink("lower.txt", tmp.path() + "/link");
  std::filesystem::create_symlink("nowhere", tmp.path() + "/dangling");
  // A long name is tested whole, not on a shortened form.
  const std::string longName(100, 'n');
  tmp.file(longName, "text");

  ScriptedPlatform platform;
  InDirectory inside(tmp.path());
  EXPECT_EQ(platform.fileOpenError("read-only.txt"), 0);
  EXPECT_EQ(platform.fileOpenError("LOWER.TXT"), 0);
  EXPECT_EQ(platform.fileOpenError("link"), 0);
  EXPECT_EQ(platform.fileOpenError(longName), 0);
  EXPECT_EQ(platform.fileOpenError(tmp.path() + "/FOLDER/../LOWER.TXT"), 0);
  EXPECT_NE(platform.fileOpenError("folder"), 0);
  EXPECT_NE(platform.fileOpenError("dangling"), 0);
  EXPECT_NE(platform.fileOpenError("missing.txt"), 0);
  EXPECT_NE(platform.fileOpenError(longName.substr(0, 79)), 0);
  EXPECT_NE(platform.fileOpenError(std::string("lower.txt\0", 10)), 0);
}

TEST(FileExists, UnreadableFileDoesNotExist) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir tmp;
  const std::string locked = tmp.file("locked.txt", "text");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  ScriptedPlatform platform;
  EXPECT_NE(platform.fileOpenError(locked), 0);
}

TEST(FileExists, EmptyNameIsStandardInputLeftUnread) {
  ScriptedPlatform platform(0, "first line\r\n");
  EXPECT_EQ(platform.fileOpenError(""), 0);
  EXPECT_EQ(platform.standardInput().readLine(255), "first line");
}

TEST(FileExists, LeavesTheFileClosed) {
  TempDir tmp;
  const std::string name = tmp.file("once.txt", "text");
  ScriptedPlatform platform;
  const std::size_t before = openDescriptors();
  EXPECT_EQ(platform.fileOpenError(name), 0);
  EXPECT_EQ(openDescriptors(), before);
  EXPECT_EQ(platform.fileOpenError(name), 0);
  EXPECT_EQ(openDescriptors(), before);
}

TEST(OpenFileReader, ReadsTheResolvedFileAndNamesAFailure) {
  TempDir tmp;
  tmp.file("story.txt", "once upon\r\na time");
  InDirectory inside(tmp.path());
  std::unique_ptr<TextReader> reader = openFileReader("STORY.TXT");
  EXPECT_EQ(reader->readLine(255), "once upon");
  EXPECT_EQ(reader->readLine(255), "a time");
  EXPECT_TRUE(reader->atEnd());
  reader->close();

  try {
    openFileReader("MISSING.TXT");
    FAIL() << "no failure";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.what, "open MISSING.TXT");
    EXPECT_EQ(failure.error, ENOENT);
  }
}

}  // namespace
}  // namespace jabberix
