// What the built program says on standard error when something in its
// arguments, scripts or sources is not what the user meant: one
// "jabberix: " line for each, naming the argument, file, pattern or script
// line, with the system's reason where there is one. Standard output and
// the exit status stay what they were: each case's output is compared with
// that of a run without the fault, or with the bytes it must hold.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

using jabberix::test_support::ChildProcess;
using jabberix::test_support::enterDirectoryWithInput;
using jabberix::test_support::TempDir;
using jabberix::test_support::UnprivilegedUser;

const std::string kBannerLine = "Jabberix v" JABBERIX_VERSION " - a text babbler, by the Jabberix developers\r\n";
const std::string kHelp = ": ignored; see jabberix --help\n";

/// One word of 77 letters a line: each line becomes a phrase of its own,
/// handed to the store when the next line's word does not fit.
std::string linesOfOneWord(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(77, static_cast<char>('a' + i % 26)) + "\n";
  return text;
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

/// The program in dir, standard input from the file "stdin" there, with at
/// most `openFiles` descriptors when that is not 0, and as that user when
/// one is given.
Outcome runIn(const TempDir& dir, std::vector<std::string> arguments, rlim_t openFiles = 0,
              const UnprivilegedUser* user = nullptr) {
  arguments.insert(arguments.begin(), "--seed=5");
  const std::string where = dir.path();
  ChildProcess child(arguments, [&] {
    enterDirectoryWithInput(where, "stdin");
    // Only the standard descriptors are inherited, so that the limit is
    // the program's own.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    if (openFiles != 0) {
      struct rlimit limit {openFiles, openFiles};
      setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (user) user->become();
  });
  Outcome run;
  child.wait();
  run.status = child.exitedWith(0) ? 0 : child.exitedWith(1) ? 1 : child.exitedWith(2) ? 2 : -1;
  run.out = child.out();
  run.err = child.err();
  return run;
}

TEST(Complaints, EachFaultIsNamedOnStandardErrorAndStandardOutputStaysAsItWas) {
  TempDir dir;
  dir.file("stdin", "");
  dir.file("sample.txt", "A few words of text. And some more of them, to babble from.\n");
  dir.dir("sub");
  dir.file("bad.scr",
           "# a comment line, passed over\n"
           "\n"
           "/X\n"
           "/MY10x\n"
           "/Fnone.txt\n"
           "-v and words that are no option\n"
           "/A \n");
  dir.file("outer.scr", "/MY3\n/SCinner.scr\n/Z\n");
  dir.file("inner.scr", "/Q\n");
  dir.file("good.scr", "/MY3\n");
  dir.file("path.scr", "/proc/cpuinfo\n");
  dir.file("big.txt", linesOfOneWord(6100));
  dir.file("full.txt", linesOfOneWord(5998));  // 6000 phrases with the built-in two
  dir.file("more.txt", "More text to load.\n");
  ASSERT_EQ(symlink("LOOP2", (dir.path() + "/LOOP1").c_str()), 0);
  ASSERT_EQ(symlink("LOOP1", (dir.path() + "/LOOP2").c_str()), 0);
  dir.file("loop3.txt", linesOfOneWord(2));
  dir.file("wide.txt", std::string(256, 'a') + "\r\nshort\r\n" + std::string(300, 'a') + " " +
                           std::string(300, 'a') + "\r\n" + std::string(255, 'a') + "\r\n" +
                           std::string(1000, 'a') + "\x1a");
  dir.file(std::string(253, 'n'), linesOfOneWord(2));

  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string standardInput;
    std::string complaints;  // all of standard error
    // Standard output is that of a run with these arguments instead ...
    std::optional<std::vector<std::string>> sameOutputAs;
    // ... or holds this, after the banner.
    std::string outputHolds = "";
    int status = 0;
  };
  const Case cases[] = {
      {"a bare file name", {"sample.txt", "/MY4"}, "", "jabberix: \"sample.txt\"" + kHelp, {{"/MY4"}}},
      {"a word beginning with '-'", {"-v", "/MY4"}, "", "jabberix: \"-v\"" + kHelp, {{"/MY4"}}},
      {"an empty argument", {"", "/MY4"}, "", "jabberix: \"\"" + kHelp, {{"/MY4"}}},
      {"a control byte in a word", {"a\nb", "/MY4"}, "", "jabberix: \"a\\x0Ab\"" + kHelp, {{"/MY4"}}},
      {"a slash and no option", {"/X", "/MY4"}, "", "jabberix: \"/X\"" + kHelp, {{"/MY4"}}},
      {"an option and a space", {"/A ", "/MY4"}, "", "jabberix: \"/A \"" + kHelp, {{"/MY4"}}},
      {"/MY with letters after the number", {"/MY10x"}, "",
       "jabberix: \"/MY10x\": \"10x\" is not a whole number; 0 is used\n", {{"/MY0"}}},
      {"/MY alone", {"/MY"}, "", "jabberix: \"/MY\": no number given; 0 is used\n", {{"/MY0"}}},
      {"/MY and a space", {"/MY30 "}, "", "jabberix: \"/MY30 \": \"30 \" is not a whole number; 0 is used\n",
       {{"/MY0"}}},
      {"/MY beyond 32 bits", {"/MY99999999999"}, "",
       "jabberix: \"/MY99999999999\": \"99999999999\" is out of range; 0 is used\n", {{"/MY0"}}},
      {"/MY at the smallest number of 32 bits, which the grammar does not take", {"/MY-2147483648"}, "",
       "jabberix: \"/MY-2147483648\": \"-2147483648\" is below -2147483647, the smallest number taken; 0 is used\n",
       {{"/MY0"}}},
      {"/MY beyond 32 bits below 0", {"/MY-2147483649"}, "",
       "jabberix: \"/MY-2147483649\": \"-2147483649\" is out of range; 0 is used\n", {{"/MY0"}}},
      {"/MX with letters after the number", {"/mx30abc", "/MY4"}, "",
       "jabberix: \"/mx30abc\": \"30abc\" is not a whole number; 30 is used\n", {{"/MX30", "/MY4"}}},
      {"/MX beyond 16 bits", {"/MX70000", "/MY4"}, "",
       "jabberix: \"/MX70000\": \"70000\" does not fit in 16 bits; 4464 is used\n", {{"/MX4464", "/MY4"}}},
      {"/P alone", {"/P", "/MY4"}, "", "jabberix: \"/P\": no number given; 0 is used\n", {{"/P0", "/MY4"}}},
      {"/S and a word", {"/STIR", "/MY4"}, "", "jabberix: \"/STIR\": \"TIR\" is not a whole number; 0 is used\n",
       {{"/MY4"}}},
      {"a pattern that matches nothing", {"/Fnone*.txt", "/MY4"}, "", "jabberix: no file matches \"NONE*.TXT\"\n",
       std::nullopt, "Parsing: NONE*.TXT\r\n\r\n"},
      {"/F alone", {"/F", "/MY4"}, "", "jabberix: no file matches \"\"\n", std::nullopt, "Parsing: \r\n\r\n"},
      {"a pattern in a missing directory", {"/Fnowhere/*.txt", "/MY4"}, "",
       "jabberix: cannot search the directory of \"NOWHERE/*.TXT\": No such file or directory\n", std::nullopt,
       "Parsing: NOWHERE/*.TXT\r\n\r\n"},
      {"a link loop named by /F: the file's own problem", {"/Floop1", "/MY4"}, "",
       "jabberix: cannot open \"LOOP1\": Too many levels of symbolic links\n", std::nullopt,
       "Parsing: LOOP1\r\n\r\n"},
      {"link loops that a pattern matches, and a file", {"/Floop*", "/MY4"}, "",
       "jabberix: cannot open \"LOOP1\": Too many levels of symbolic links\n"
       "jabberix: cannot open \"LOOP2\": Too many levels of symbolic links\n",
       std::nullopt, "Parsing: LOOP*\r\nSource File #1: loop3.txt\r\n\r\n"},
      {"lines cut at 255 bytes: once a source, with their count",
       {"/Fwide.txt", "/INPUT", "/MY4"},
       std::string(300, 'b') + "\n" + std::string(256, 'b') + "\n",
       "jabberix: wide.txt: 3 lines longer than 255 bytes were cut to their first 255; folding the text "
       "(fold -s -w 250) keeps all of it\n"
       "jabberix: standard input: 2 lines longer than 255 bytes were cut to their first 255; folding the text "
       "(fold -s -w 250) keeps all of it\n",
       std::nullopt, "Parsing: WIDE.TXT\r\nSource File #1: wide.txt\r\n\r\n"},
      {"an argument cut to 255 bytes, which names another file then",
       {"/F" + std::string(253, 'n') + "x", "/MY4"}, "",
       "jabberix: \"/F" + std::string(253, 'n') + "\": cut to its first 255 bytes, of 256\n", std::nullopt,
       "Parsing: " + std::string(253, 'N') + "\r\nSource File #1: " + std::string(253, 'n') + "\r\n\r\n"},
      {"a directory as a script", {"/SCsub", "/MY4"}, "", "jabberix: cannot open \"SUB\": Is a directory\n",
       std::nullopt, "File not found: \"SUB\"\r\n\r\n"},
      {"an argument that names a file as a path: the hint after the message", {"/proc/cpuinfo", "/MY4"}, "",
       "jabberix: \"/proc/cpuinfo\": \"oc/cpuinfo\" is not a whole number; 0 is used\n"
       "jabberix: to load it, write /F/proc/cpuinfo\n",
       {{"/PR0", "/MY4"}}},
      {"an argument that names a folder as a path", {"/proc/", "/MY4"}, "",
       "jabberix: \"/proc/\": \"oc/\" is not a whole number; 0 is used\n"
       "jabberix: to load its files, write /F/proc/*\n",
       {{"/MY4"}}},
      {"an ignored argument that names a folder", {"/usr", "/MY4"}, "",
       "jabberix: \"/usr\"" + kHelp + "jabberix: to load its files, write /F/usr/*\n",
       {{"/MY4"}}},
      {"no hint for a path that is not there, nor for a script's line", {"/proc/none", "/SCpath.scr", "/MY4"}, "",
       "jabberix: \"/proc/none\": \"oc/none\" is not a whole number; 0 is used\n"
       "jabberix: PATH.SCR:1: \"/proc/cpuinfo\": \"oc/cpuinfo\" is not a whole number; 0 is used\n",
       {{"/MY4"}}},
      {"a missing script: the message on standard output says it all", {"/SCnone.scr", "/MY4"}, "", "",
       std::nullopt, "File not found: \"NONE.SCR\"\r\n\r\n"},
      {"script lines, by name and line number; comments pass",
       {"/SCbad.scr", "/MY4"},
       "",
       "jabberix: BAD.SCR:3: \"/X\"" + kHelp +
           "jabberix: BAD.SCR:4: \"/MY10x\": \"10x\" is not a whole number; 0 is used\n"
           "jabberix: BAD.SCR:5: no file matches \"NONE.TXT\"\n"
           "jabberix: BAD.SCR:7: \"/A \"" +
           kHelp,
       std::nullopt, "Parsing: NONE.TXT\r\n\r\n"},
      {"nested scripts: the innermost line, then the outer one again",
       {"/SCouter.scr"},
       "",
       "jabberix: INNER.SCR:1: \"/Q\"" + kHelp + "jabberix: OUTER.SCR:3: \"/Z\"" + kHelp,
       {{"/MY3"}}},
      {"a script from standard input", {"/SC"}, "\n/MY3\n/what\n",
       "jabberix: standard input:3: \"/what\"" + kHelp, {{"/MY3"}}},
      {"a store that fills up: said once, where text is first passed over",
       {"/Fbig.txt", "/Fmore.txt", "/INPUT", "/TEST"},
       "One. Two.",
       "jabberix: big.txt:5999: the phrase store is full (6000 phrases); the text from here on is passed over\n",
       std::nullopt, "Parsing: BIG.TXT\r\nSource File #1: big.txt\r\nParsing: MORE.TXT\r\n1: (0) "},
      {"a store that fills at the very end of a file",
       {"/Ffull.txt", "/Fmore.txt", "/TEST"},
       "",
       "jabberix: more.txt: the phrase store is full (6000 phrases); the text from here on is passed over\n",
       std::nullopt, "Parsing: FULL.TXT\r\nSource File #1: full.txt\r\nParsing: MORE.TXT\r\n1: (0) "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.file("stdin", c.standardInput);
    const Outcome run = runIn(dir, c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.complaints);
    if (c.sameOutputAs) {
      dir.file("stdin", c.standardInput);
      const Outcome clean = runIn(dir, *c.sameOutputAs);
      EXPECT_EQ(clean.err, "");
      EXPECT_EQ(run.out, clean.out);
    } else {
      EXPECT_EQ(run.out.rfind(kBannerLine + c.outputHolds, 0), 0u) << run.out.substr(0, 300);
    }
  }
}

TEST(Complaints, StandardInputFillingTheStoreIsNamedByItsLine) {
  TempDir dir;
  dir.file("big.txt", linesOfOneWord(5997));  // 5999 phrases with the built-in two
  dir.file("stdin", "First.\nSecond. Third.\nFourth.\n");
  const Outcome run = runIn(dir, {"/Fbig.txt", "/INPUT", "/TEST"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "jabberix: standard input:2: the phrase store is full (6000 phrases); the text from here on is passed "
            "over\n");
  EXPECT_NE(run.out.find("\r\n6000: (0) First\r\n"), std::string::npos);
}

// Not in the sanitizer build: the undefined-behaviour sanitizer's vptr check
// wants a pipe of its own to test memory, and with no descriptor left calls
// every object invalid (docs/failures.md).
#if !JABBERIX_ADDRESS_SANITIZER
TEST(Complaints, WithOneOrTwoDescriptorsBesidesTheStandardOnesARunIsAsWithMore) {
  // Each file is let go before the next is opened, so one descriptor is
  // enough, and two for a source loaded from a script.
  TempDir dir;
  dir.file("stdin", "");
  dir.file("a.txt", linesOfOneWord(3));
  dir.file("b.scr", "/MY3\n");
  dir.file("c.scr", "/Fa.txt\n");
  const struct {
    rlim_t limit;
    std::vector<std::string> arguments;
  } cases[] = {{4, {"/Fa.txt", "/SCb.scr", "/F*.txt"}}, {5, {"/Fa.txt", "/SCc.scr", "/MY3"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE("descriptors: " + std::to_string(c.limit));
    const Outcome free = runIn(dir, c.arguments);
    const Outcome few = runIn(dir, c.arguments, c.limit);
    EXPECT_EQ(few.status, 0);
    EXPECT_EQ(few.out, free.out);
    EXPECT_EQ(few.err, "");
  }
}
#endif

TEST(Complaints, OpeningsThatFailForWantOfDescriptorsGiveTheSystemsReason) {
  // Three nested scripts hold three descriptors; with room for six, the
  // innermost script can open nothing more. (Names as typed, so that no
  // directory is read to find them; but for one script typed in another
  // case, which can only be found by listing the directory.)
  TempDir dir;
  dir.file("stdin", "");
  dir.dir("SUB");
  dir.file("SUB/A.TXT", "text\n");
  dir.file("SAMPLE.TXT", "text\n");
  dir.file("GOOD.SCR", "/MY3\n");
  dir.file("C1.SCR", "/SCC2.SCR\n");
  dir.file("C2.SCR", "/SCC3.SCR\n");
  dir.file("lower.scr", "/MY3\n");
  dir.file("C3.SCR", "/SCGOOD.SCR\n/SCLower.scr\n/FSUB/*.TXT\n/FSAMPLE.TXT\n");
  const Outcome run = runIn(dir, {"/SCC1.SCR"}, 6);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, kBannerLine +
                         "File not found: \"GOOD.SCR\"\r\n"
                         "File not found: \"LOWER.SCR\"\r\n"
                         "Parsing: SUB/*.TXT\r\n"
                         "Parsing: SAMPLE.TXT\r\n"
                         "File not found: \"SAMPLE.TXT\"\r\n");
  EXPECT_EQ(run.err,
            "jabberix: C3.SCR:1: cannot open \"GOOD.SCR\": Too many open files\n"
            "jabberix: C3.SCR:2: cannot search the directory of \"LOWER.SCR\": Too many open files\n"
            "jabberix: C3.SCR:3: cannot search the directory of \"SUB/*.TXT\": Too many open files\n"
            "jabberix: C3.SCR:4: cannot open \"SAMPLE.TXT\": Too many open files\n");
}

TEST(Complaints, AnUnreadableFileOrDirectoryGivesTheSystemsReason) {
  const UnprivilegedUser user;
  if (auto why = user.cannotRun(JABBERIX_BINARY)) GTEST_SKIP() << *why;
  TempDir dir;
  user.letIn(dir);
  dir.file("stdin", "");
  const std::string locked = dir.file("locked.scr", "/MY3\n");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  const std::string closed = dir.dir("closed");
  dir.file("closed/a.txt", "text\n");
  ASSERT_EQ(chmod(closed.c_str(), 0), 0);
  // Passed through but not listed: a name in it is found only as typed (or
  // upper-cased), and this one is neither.
  const std::string shut = dir.dir("shut");
  dir.file("shut/a.scr", "/MY3\n");
  ASSERT_EQ(chmod(shut.c_str(), 0111), 0);
  const Outcome run = runIn(dir, {"/SClocked.scr", "/Fclosed/*.txt", "/SCshut/A.scr", "/MY2"}, 0, &user);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "jabberix: cannot open \"LOCKED.SCR\": Permission denied\n"
            "jabberix: cannot search the directory of \"CLOSED/*.TXT\": Permission denied\n"
            "jabberix: cannot search the directory of \"SHUT/A.SCR\": Permission denied\n");
}

}  // namespace
