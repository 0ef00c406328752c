#include "platform/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "linux/linux_file_tree.h"
#include "support/file_open_error.h"
#include "support/memory_file_tree.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace jabberix {
namespace {

using test_support::InDirectory;
using test_support::TempDir;
using Names = std::vector<std::string>;
using test_support::fileOpenError;

/// A name shown with its unprintable bytes escaped.
std::string shown(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '\0') out += "\\0";
    else out.push_back(c);
  }
  return out;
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

// The cases below run against the real file system and against the tree
// in memory that stands in for it in tests and fuzzers: both are laid out
// alike, and each must give the same answers.

/// How an entry of the layout is made.
enum class Make { File, Folder, Link, Special, LockedFile, ShutFolder, BlindFolder };

struct Entry {
  Make make;
  std::string path;
  std::string bytes;  // a file's bytes, or a link's target
};

const std::vector<Entry>& layout() {
  static const std::vector<Entry> entries = {
      {Make::File, "b.txt", "b.txt"},
      {Make::File, "A.TXT", "A.TXT"},
      {Make::File, "a.txt", "a.txt"},
      {Make::File, "c.TXT", "c.TXT"},
      {Make::File, "\xc3\xa9t\xc3\xa9.txt", "accents"},
      {Make::File, "notes.doc", "notes"},
      {Make::File, ".hidden.txt", "hidden"},
      {Make::File, "back\\slash.txt", "backslash"},
      {Make::Folder, "dir.txt", ""},
      {Make::File, "Sub/inner.txt", "inner"},
      {Make::File, "Sub/Deeper/File.Txt", "once upon\r\na time"},
      {Make::Link, "link.txt", "b.txt"},
      {Make::Link, "dangling.txt", "nowhere"},
      {Make::Link, "sublink.txt", "Sub"},
      {Make::Link, "uplink", "../base/Sub"},
      {Make::Link, "Loop/loop", "loop"},
      {Make::File, "Case/abc", "abc"},
      {Make::File, "Case/Abc", "Abc"},
      {Make::File, "Case/ABc", "ABc"},
      {Make::Special, "pipe.txt", ""},
      {Make::File, std::string(100, 'n'), "long"},
      {Make::File, "Locked/open.txt", "open"},
      {Make::LockedFile, "Locked/locked.txt", "locked"},
      {Make::File, "Shut/inside.txt", "inside"},
      {Make::ShutFolder, "Shut", ""},
      {Make::File, "Blind/seen.txt", "seen"},
      {Make::BlindFolder, "Blind", ""},
  };
  return entries;
}

/// The layout in a folder "base" of a temporary directory, on disk or in
/// memory, with base the working directory. "@" in a case's names stands
/// for base's absolute path.
class FileNames : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    base_ = tmp_.dir("base");
    if (inMemory()) {
      memory_.changeDirectory(base_);
      for (const Entry& e : layout()) makeInMemory(e);
    } else {
      for (const Entry& e : layout()) makeOnDisk(e);
      inside_.emplace(base_);
    }
  }

  bool inMemory() const { return GetParam(); }
  FileTree& files() { return inMemory() ? static_cast<FileTree&>(memory_) : disk_; }
  /// Entries without rights mean nothing to root on disk.
  bool permissionsHold() const { return inMemory() || geteuid() != 0; }

  std::string withBase(std::string_view text) const {
    std::string out;
    for (char c : text) {
      if (c == '@') out += base_;
      else out.push_back(c);
    }
    return out;
  }

  /// The names found, and after them "unreached " and the name and errno
  /// of each entry that could not be looked at for a reason of its own.
  Names found(std::string_view pattern, int* error) {
    std::vector<UnreachedEntry> unreached;
    const NameList list = findMatchingFiles(files(), withBase(pattern), error, &unreached);
    Names names;
    for (std::size_t i = 0; i < list.size(); ++i) names.emplace_back(list[i]);
    for (const UnreachedEntry& entry : unreached)
      names.push_back("unreached " + entry.name + " " + std::to_string(entry.error));
    return names;
  }

 private:
  void makeInMemory(const Entry& e) {
    switch (e.make) {
      case Make::File: memory_.file(e.path, e.bytes); break;
      case Make::LockedFile:
        memory_.file(e.path, e.bytes);
        memory_.setReadable(e.path, false);
        break;
      case Make::Folder: memory_.folder(e.path); break;
      case Make::Link: memory_.link(e.path, e.bytes); break;
      case Make::Special: memory_.special(e.path); break;
      case Make::ShutFolder: memory_.setReadable(e.path, false); break;
      case Make::BlindFolder: memory_.setSearchable(e.path, false); break;
    }
  }

  void makeOnDisk(const Entry& e) {
    const std::string full = base_ + "/" + e.path;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    switch (e.make) {
      case Make::File: tmp_.file("base/" + e.path, e.bytes); break;
      case Make::LockedFile:
        tmp_.file("base/" + e.path, e.bytes);
        ASSERT_EQ(chmod(full.c_str(), 0), 0);
        break;
      case Make::Folder: tmp_.dir("base/" + e.path); break;
      case Make::Link: std::filesystem::create_symlink(e.bytes, full); break;
      case Make::Special: ASSERT_EQ(mkfifo(full.c_str(), 0644), 0); break;
      case Make::ShutFolder: ASSERT_EQ(chmod(full.c_str(), 0300), 0); break;
      case Make::BlindFolder: ASSERT_EQ(chmod(full.c_str(), 0600), 0); break;
    }
  }

  TempDir tmp_;
  std::string base_;
  std::optional<InDirectory> inside_;
  LinuxFileTree disk_;
  test_support::MemoryFileTree memory_;
};

INSTANTIATE_TEST_SUITE_P(OnDiskAndInMemory, FileNames, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? std::string("InMemory") : std::string("OnDisk");
                         });

TEST_P(FileNames, ResolveEachComponentAsTypedThenUpperCasedThenWithoutCase) {
  const struct {
    const char* name;
    const char* path;
    bool needsPermissions = false;
  } cases[] = {
      {"SUB/DEEPER/FILE.TXT", "Sub/Deeper/File.Txt"},
      {"SUB\\deeper/file.TXT", "Sub/Deeper/File.Txt"},
      {"@/SUB/DEEPER/FILE.TXT", "@/Sub/Deeper/File.Txt"},
      {"@\\SUB\\DEEPER\\FILE.TXT", "@/Sub/Deeper/File.Txt"},
      {"//SUB", "/SUB"},
      {"SUB/", "Sub/"},
      {"SUB//DEEPER", "Sub/Deeper"},
      {"SUB/NOPE/FILE.TXT", "Sub/NOPE/FILE.TXT"},  // what matches nothing is kept as written
      {"./SUB/../SUB/DEEPER", "./Sub/../Sub/Deeper"},
      {"SUBLINK.TXT/DEEPER", "sublink.txt/Deeper"},  // through a link to a folder
      {"UPLINK/DEEPER", "uplink/Deeper"},
      {"CASE/ABC", "Case/ABc"},  // 'B' sorts before 'b', 'A' before 'a'
      {"CASE/Abc", "Case/Abc"},  // as typed first
      {"case/abc", "Case/abc"},
      {"Case/aBc", "Case/ABc"},
      {"a.txt", "a.txt"},        // as typed, though A.TXT is there too
      {"A.txt", "A.TXT"},        // then upper-cased
      {"Sub/deeper/file.txt", "Sub/Deeper/File.Txt"},
      {"Shut/inside.txt", "Shut/inside.txt"},  // as typed: no listing needed
      {"DANGLING.TXT", "dangling.txt"},  // a link counts as itself
      {"SHUT/INSIDE.TXT", "Shut/INSIDE.TXT", true},  // a folder that cannot be listed
  };
  for (const auto& c : cases) {
    if (c.needsPermissions && !permissionsHold()) continue;
    EXPECT_EQ(resolveName(files(), withBase(c.name)), withBase(c.path)) << c.name;
  }
}

/// resolveName() in its plain form: every component looked up in turn, as
/// typed, then upper-cased, and failing both, without case among its
/// folder's entries.
/// resolveName() takes a name that exists as written by one look-up; this
/// is what that shortcut must agree with.
std::string plainResolve(FileTree& files, std::string_view name) {
  auto separator = [](char c) { return c == '/' || c == '\\'; };
  auto sameWithoutCase = [](std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (lower(a[i]) != lower(b[i])) return false;
    return true;
  };
  auto join = [](const std::string& dir, std::string_view c) {
    if (dir.empty()) return std::string(c);
    return dir + (dir.back() == '/' ? "" : "/") + std::string(c);
  };
  std::string path;
  std::size_t i = 0;
  if (!name.empty() && separator(name.front())) path = "/";
  while (i < name.size() && separator(name[i])) ++i;
  while (i < name.size()) {
    std::size_t stop = i;
    while (stop < name.size() && !separator(name[stop])) ++stop;
    const std::string_view component = name.substr(i, stop - i);
    std::string candidate = join(path, component);
    std::string upper(component);
    for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    if (!files.exists(candidate) && files.exists(join(path, upper))) {
      candidate = join(path, upper);
    } else if (!files.exists(candidate) && component != "." && component != "..") {
      std::string best;
      int error = 0;
      if (std::unique_ptr<DirectoryListing> d = files.openDirectory(path, &error)) {
        d->forEachEntry([&](const DirectoryEntry& entry) {
          if (sameWithoutCase(entry.name, component) && (best.empty() || entry.name < best)) best.assign(entry.name);
        });
      }
      if (!best.empty()) candidate = join(path, best);
    }
    path = std::move(candidate);
    for (i = stop; i < name.size() && separator(name[i]);) ++i;
    if (i == name.size() && stop != name.size()) path += '/';
  }
  return path;
}

TEST_P(FileNames, ResolvingAgreesWithThePlainWalk) {
  // Every entry of the layout and a few more, each as laid out, upper- and
  // lower-cased, absolute, with '\\' and doubled separators, a trailing one,
  // and through "." and "..": found as written or not, the answers agree.
  std::vector<std::string> names = {"", ".", "..", "/", "//", "NOPE", "SUB/NOPE/X", "B.TXT/X", "LOOP/LOOP/X",
                                    "./SUB/../sub/DEEPER", "UPLINK/../SUB", std::string("A.TXT\0B", 7)};
  for (const Entry& e : layout()) {
    std::string upper = e.path, lower = e.path;
    for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    for (const std::string& n : {e.path, upper, lower}) {
      std::string back = n, doubled;
      for (char& c : back) c = c == '/' ? '\\' : c;
      for (char c : n) doubled += c == '/' ? std::string("//") : std::string(1, c);
      for (const std::string& variant : {n, back, doubled, n + "/", "./" + n, "SUB/../" + n, "@/" + n, "@//" + back})
        names.push_back(variant);
    }
  }
  for (const std::string& n : names) {
    const std::string name = withBase(n);
    EXPECT_EQ(resolveName(files(), name), plainResolve(files(), name)) << shown(n);
  }
}

TEST_P(FileNames, FileExistsForReadableRegularFilesOnly) {
  const struct {
    std::string name;
    int error;
    bool needsPermissions;
  } cases[] = {
      {"B.TXT", 0, false},
      {"LINK.TXT", 0, false},
      {"@/SUB/INNER.TXT", 0, false},
      {"@/DIR.TXT/../SUB/INNER.TXT", 0, false},
      {"SUBLINK.TXT/INNER.TXT", 0, false},
      {std::string(100, 'N'), 0, false},  // a long name is tested whole
      {std::string(79, 'N'), ENOENT, false},
      {"DIR.TXT", EISDIR, false},
      {"SUBLINK.TXT", EISDIR, false},
      {"DANGLING.TXT", ENOENT, false},
      {"MISSING.TXT", ENOENT, false},
      {"B.TXT/", ENOTDIR, false},
      {"B.TXT/X", ENOTDIR, false},
      {std::string("B.TXT\0", 6), ENOENT, false},
      {"LOOP/LOOP", ELOOP, false},
      {"PIPE.TXT", kNotRegularFile, false},
      {"LOCKED/OPEN.TXT", 0, false},
      {"LOCKED/LOCKED.TXT", EACCES, true},
      {"SHUT/inside.txt", 0, false},
      {"Shut/inside.txt", 0, false},
      {"BLIND/seen.txt", EACCES, true},
  };
  for (const auto& c : cases) {
    if (c.needsPermissions && !permissionsHold()) continue;
    const std::string name = withBase(c.name);
    EXPECT_EQ(fileOpenError(files(), name), c.error) << shown(c.name);
    // The loader's one opening of the resolved path says the same, and
    // reads the file when there is no reason not to.
    int error = -2;
    std::unique_ptr<TextReader> reader = openResolvedFile(files(), name, resolveName(files(), name), error);
    EXPECT_EQ(error, c.error) << shown(c.name);
    EXPECT_EQ(reader != nullptr, c.error == 0) << shown(c.name);
    if (reader != nullptr) reader->close();
  }
}

TEST_P(FileNames, SearchFindsRegularFilesInBytewiseOrder) {
  const struct {
    std::string pattern;
    Names names;
    int error = 0;
    bool needsPermissions = false;
  } cases[] = {
      // No folder, no link to one, no dangling link, no pipe, no hidden
      // file, and no name holding a '\'. Bytes above 127 sort after every
      // ASCII byte.
      {"*.TXT", {"A.TXT", "a.txt", "b.txt", "c.TXT", "link.txt", "\xc3\xa9t\xc3\xa9.txt"}},
      {"*.*", {"A.TXT", "a.txt", "b.txt", "c.TXT", "link.txt", std::string(100, 'n'), "notes.doc", "\xc3\xa9t\xc3\xa9.txt"}},
      {"*", {"A.TXT", "a.txt", "b.txt", "c.TXT", "link.txt", std::string(100, 'n'), "notes.doc", "\xc3\xa9t\xc3\xa9.txt"}},
      {".H*", {".hidden.txt"}},
      {"?.TXT", {"A.TXT", "a.txt", "b.txt", "c.TXT"}},
      {"*SLASH*", {}},
      {"Z*", {}},
      {"CASE/*", {"ABc", "Abc", "abc"}},
      {"CASE/A?C", {"ABc", "Abc", "abc"}},
      // The directory part is resolved but not expanded.
      {"SUB/*.TXT", {"inner.txt"}},
      {"SUB\\*.TXT", {"inner.txt"}},
      {"SUBLINK.TXT/*", {"inner.txt"}},
      {"S*/*.TXT", {}, ENOENT},
      {"@/SUB/I*", {"inner.txt"}},
      {"SUB/", {}},
      {"", {}},
      // A name without wildcards matches at most one file.
      {"A.TXT", {"A.TXT"}},  // as typed, though a.txt matches too
      {"a.txt", {"a.txt"}},
      {"A.txt", {"A.TXT"}},  // then upper-cased
      {"B.TXT", {"b.txt"}},  // the entry's own name
      {"CASE/ABC", {"ABc"}},
      {"case/Abc", {"Abc"}},
      {"Shut/inside.txt", {"inside.txt"}},  // found as typed where nothing can be listed
      {"LINK.TXT", {"link.txt"}},
      {"DIR.TXT", {}},
      {"DANGLING.TXT", {}},
      {"NOPE.TXT", {}},
      {std::string("A.TXT\0", 6), {}},
      {std::string("*\0", 2), {}},
      // Folders that cannot be searched say so.
      {"NOWHERE/*", {}, ENOENT},
      {"B.TXT/*", {}, ENOTDIR},
      {"LOCKED/*", {"locked.txt", "open.txt"}},  // regular, though it cannot be read
      // A link that leads round in a loop is its own problem, not its folder's.
      {"LOOP/*", {"unreached loop " + std::to_string(ELOOP)}},
      {"LOOP/LOOP", {"unreached loop " + std::to_string(ELOOP)}},
      {"SHUT/*", {}, EACCES, true},
      {"BLIND/*", {}, EACCES, true},
  };
  for (const auto& c : cases) {
    if (c.needsPermissions && !permissionsHold()) continue;
    int error = -2;
    EXPECT_EQ(found(c.pattern, &error), c.names) << shown(c.pattern);
    EXPECT_EQ(error, c.error) << shown(c.pattern);
  }
}

TEST_P(FileNames, OpenReadsTheResolvedFileOrSaysWhyNot) {
  int error = -1;
  std::unique_ptr<TextReader> reader = openNamedFile(files(), "SUB/DEEPER/FILE.TXT", error);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(reader->readLine(255), "once upon");
  EXPECT_EQ(reader->readLine(255), "a time");
  EXPECT_TRUE(reader->atEnd());
  reader->close();
  reader = openNamedFile(files(), "LINK.TXT", error);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->readLine(255), "b.txt");
  for (const auto& [name, why] :
       {std::pair<const char*, int>{"Missing.txt", ENOENT}, {"Locked/locked.txt", EACCES}, {"dir.txt", EISDIR}}) {
    if (why == EACCES && !permissionsHold()) continue;
    EXPECT_EQ(openNamedFile(files(), name, error), nullptr) << name;
    EXPECT_EQ(error, why) << name;
  }
}

TEST(DiskSearch, AFolderTooBigForOneReadIsListedWhole) {
  // 700 names of 40 bytes take several reads of the folder, and a search
  // for a pattern goes over it twice.
  TempDir tmp;
  tmp.dir("big");
  std::vector<std::string> made;
  for (int i = 0; i < 700; ++i) {
    std::string name = std::to_string(1000 + i) + std::string(32, 'x') + ".txt";
    tmp.file("big/" + name, "");
    made.push_back(name);
  }
  std::sort(made.begin(), made.end());
  LinuxFileTree disk;
  int error = -1;
  const NameList list = findMatchingFiles(disk, tmp.path() + "/BIG/*.TXT", &error);
  EXPECT_EQ(error, 0);
  Names names;
  for (std::size_t i = 0; i < list.size(); ++i) names.emplace_back(list[i]);
  EXPECT_EQ(names, made);
  EXPECT_EQ(resolveName(disk, tmp.path() + "/BIG/" + "1699" + std::string(32, 'X') + ".TXT"),
            tmp.path() + "/big/" + made.back());
}

TEST(FileExists, LeavesTheFileClosed) {
  TempDir tmp;
  const std::string name = tmp.file("once.txt", "text");
  ScriptedPlatform platform;
  const std::size_t before = openDescriptors();
  EXPECT_EQ(fileOpenError(platform.fileTree(), name), 0);
  EXPECT_EQ(openDescriptors(), before);
  EXPECT_EQ(fileOpenError(platform.fileTree(), name), 0);
  EXPECT_EQ(openDescriptors(), before);
}

TEST(FileExists, ReadOnlyFileCanBeRead) {
  TempDir tmp;
  const std::string readOnly = tmp.file("read-only.txt", "text");
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  ScriptedPlatform platform;
  EXPECT_EQ(fileOpenError(platform.fileTree(), readOnly), 0);
}

TEST(MemoryFiles, TakeTheRealFileSystemsPlace) {
  ScriptedPlatform platform;
  platform.memoryFiles().file("only/here.txt", "words\r\n");
  EXPECT_EQ(fileOpenError(platform.fileTree(), "ONLY/HERE.TXT"), 0);
  EXPECT_NE(fileOpenError(platform.fileTree(), "/proc/self/status"), 0);
  int error = -1;
  std::vector<UnreachedEntry> unreached;
  const NameList names = platform.findFiles("ONLY/*", error, unreached);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], "here.txt");
  int openError = -1;
  EXPECT_EQ(openNamedFile(platform.fileTree(), "only/HERE.TXT", openError)->readLine(255), "words");
}

}  // namespace
}  // namespace jabberix
