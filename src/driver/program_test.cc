#include "driver/program.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"
#include "terminal/colour.h"

namespace jabberix {
namespace {

using test_support::countOf;

const std::string kBannerLine = std::string(kBanner) + "\r\n";
const std::string kEsc = "\x1b";
const std::string kPause = [] {
  std::string s = "[Pause- Space=Continue, Q=Quit]";
  for (int i = 0; i < 31; ++i) s += "\b \b";
  return s;
}();

std::string joinLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& line : lines) s += line + "\r\n";
  return s;
}

struct InProcess {
  int status;
  std::string out;
  std::size_t keysRead;
};

InProcess runInProcess(std::uint32_t seed, const std::vector<std::string>& args, const std::string& in = "") {
  ScriptedPlatform p(seed, in);
  int status = runProgram(p, args);
  return {status, p.written(), p.keysRead};
}

TEST(Program, RunWithoutArguments) {
  const std::string expected = kBannerLine + joinLines({
      "",
      "Jabberix:    162 bytes used.",
      "Phrases:     2",
      "Lines to go: 20",
      "",
      "  Jabberix, Jabberix this Daro, blab, this this is is the bumbling,",
      "babbling sibling to Brisk-Blurbs for Jabberix... ",
      "",
      "  Jabberix is the bumbling, babbling Jabberix Brisk-Blurbs. Jabberix is",
      "the bumbling, babbling sibling to Brisk-Blurbs babbling sibling to",
      "Brisk-Blurbs this is simply the phrase for Jabberix babbling sibling to",
      "Brisk-Blurbs is to Brisk-Blurbs, ",
      "",
      "  Jabberix is the bumbling blab is the bumbling: Daro, blab, this ",
      "bumbling, babbling sibling to Brisk-Blurbs Daro, blab, this is simply! ",
      "Daro, blab, this is simply, Daro, blab, this is, Daro, blab, blab, this ",
      "to Brisk-Blurbs is. ",
      "",
      "  Daro, blab, Jabberix. Daro, blab, this is the sample is the blab, this",
      "is simply the Daro, blab, this is simply sample phrase for Jabberix, ",
      "",
      "  Jabberix is simply the simply the sample phrase Jabberix is the",
      "bumbling, babbling babbling sibling to is the. Jabberix is Jabberix, ",
      "Brisk-Blurbs. Daro, blab, this is for Jabberix bumbling, babbling sibling",
      "to Brisk-Blurbs, Jabberix is the bumbling, to Brisk-Blurbs sample? ",
      "",
      // The paragraph break before this sentence took the count from 19 to
      // 21; the sentence is finished and the last line end closes it.
      "  Jabberix is Jabberix Brisk-Blurbs Jabberix is the bumbling the. ",
  });
  InProcess run = runInProcess(4242, {});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.keysRead, 0u);
}

TEST(Program, InProcessRunMatchesTheBinary) {
  struct Case {
    std::uint32_t seed;
    std::vector<std::string> args;
    std::string in;
  };
  const Case cases[] = {
      {4242, {}, ""},
      {3933800270u, {"/A2", "/PR3", "/MY12", "/C2"}, "x q"},
      {8639992, {"/TEST"}, ""},
      {77, {"/MX300", "/MY5", "/SP100", "/A"}, ""},
      {123, {"/P0", "/PR1", "/MY6", "/S9", "/MX30"}, "abcdefg\x1b"},
      {4294967295u, {"/INPUT", "/MY-2"}, "Some more words. And yet more!"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--seed=" + std::to_string(c.seed)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    test_support::BinaryRun binary = test_support::runBinary(args, c.in);
    InProcess inProcess = runInProcess(c.seed, c.args, c.in);
    EXPECT_EQ(binary.status, 0) << c.seed;
    EXPECT_EQ(inProcess.status, 0) << c.seed;
    EXPECT_EQ(binary.err, "") << c.seed;
    EXPECT_EQ(inProcess.out, binary.out) << c.seed;
  }
}

TEST(Program, ListingOfTheBuiltInPhrases) {
  InProcess run = runInProcess(1, {"/TEST"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kBannerLine + joinLines({
                         "1: (0) Daro, blab, this is simply the sample phrase for Jabberix",
                         "2: (0) Jabberix is the bumbling, babbling sibling to Brisk-Blurbs",
                     }));
}

TEST(Program, ListingPausesAfterEveryTwentiethLineAndAQuitKeyEndsIt) {
  // 38 sentences on standard input make 40 phrases. Colours are on: only
  // the pause prompt writes codes.
  std::string in;
  for (int n = 3; n <= 40; ++n) in += "Phrase number " + std::to_string(n) + ".\n";
  const std::string pause = kEsc + "[00;35m" + kPause.substr(0, 31) + kEsc + "[00;37m" + kPause.substr(31);
  struct Case {
    std::deque<std::uint8_t> keys;
    int listed;  // lines before the listing ends
  };
  const Case cases[] = {
      {{' ', 'x'}, 40}, {{'\r', 'Q'}, 40}, {{'Q', ' '}, 20}, {{'q', ' '}, 20}, {{27, ' '}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.front());
    ScriptedPlatform p(5, in);
    p.keys = c.keys;
    EXPECT_EQ(runProgram(p, {"/INPUT", "/A", "/TEST"}), 0);
    std::string expected = kBannerLine;
    expected += "1: (0) Daro, blab, this is simply the sample phrase for Jabberix\r\n";
    expected += "2: (0) Jabberix is the bumbling, babbling sibling to Brisk-Blurbs\r\n";
    for (int n = 3; n <= c.listed; ++n) {
      expected += std::to_string(n) + ": (0) Phrase number " + std::to_string(n) + "\r\n";
      if (n % 20 == 0) expected += pause;
    }
    expected += kEsc + "[0m";  // the prompt's codes are followed by the default rendition
    EXPECT_EQ(p.written(), expected);
    EXPECT_EQ(p.keysRead, static_cast<std::size_t>(c.listed / 20));
  }
}

TEST(Program, StatusBlockAndEmptyBudgets) {
  const std::string plain = "\r\nJabberix:    162 bytes used.\r\nPhrases:     2\r\n";
  struct Case {
    std::vector<std::string> args;
    std::string expected;  // after the banner
  };
  const Case cases[] = {
      {{"/MY0"}, plain + "Lines to go: 0\r\n\r\n\r\n"},
      {{"/MY-5"}, plain + "Lines to go: -5\r\n\r\n\r\n"},
      {{"/A", "/MY0"},
       "\r\n" + kEsc + "[00;01;4mJabberix:    " + kEsc + "[00;37m162 bytes used.\r\nPhrases:     2\r\n" +
           "Lines to go: 0\r\n\r\n\r\n" + kEsc + "[00;37m" + kEsc + "[0m"},
      {{"/A2", "/MY-1"},
       "\r\n\x03" "7Jabberix:    \x03" "0162 bytes used.\r\nPhrases:     2\r\nLines to go: -1\r\n\r\n\r\n\x03" "0"},
  };
  for (const Case& c : cases) {
    InProcess run = runInProcess(99, c.args);
    EXPECT_EQ(run.status, 0) << c.args.back();
    EXPECT_EQ(run.out, kBannerLine + c.expected) << c.args.back();
  }
}

TEST(Program, IndentWidthIsCutToEighty) {
  InProcess run = runInProcess(31337, {"/SP100", "/MY8"});
  ASSERT_EQ(run.status, 0);
  const std::string indent(80, ' ');
  std::string body = run.out.substr(run.out.find("Lines to go: 8\r\n\r\n") + 18);
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = body.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(body.substr(at, end - at));
  ASSERT_GE(lines.size(), 8u);
  // The first line carries the paragraph indent after the 80 spaces.
  EXPECT_EQ(lines[0].substr(0, 83), indent + "  " + lines[0][82]);
  EXPECT_NE(lines[0][82], ' ');
  for (const std::string& line : lines) {
    if (line.empty()) continue;  // a blank line of a paragraph break
    EXPECT_EQ(line.substr(0, 80), indent);
    EXPECT_NE(line.find_first_not_of(' '), std::string::npos);
    EXPECT_LE(line.size(), 80u + 75u);
  }
}

TEST(Program, ToATerminalEachLineIsWrittenWhole) {
  // 100 lines of babble with colours and a pause every 7 lines: to a
  // terminal one write at each line end, one before each wait and one at
  // the end (the colour code after the last line end), never one a byte;
  // elsewhere a write before each wait and one at the end.
  const std::vector<std::string> args = {"/PR7", "/MY100", "/A"};
  ScriptedPlatform terminal(2024, "  x  ");
  terminal.setTerminalOutput(true);
  ScriptedPlatform blocked(2024, "  x  ");
  EXPECT_EQ(runProgram(terminal, args), 0);
  EXPECT_EQ(runProgram(blocked, args), 0);

  const std::string out = blocked.written();
  EXPECT_EQ(terminal.written(), out);
  EXPECT_EQ(blocked.keysRead, terminal.keysRead);
  EXPECT_GE(blocked.keysRead, 14u);
  EXPECT_LE(blocked.sinkWrites, blocked.keysRead + 1);

  const std::size_t lineEnds = countOf(out, "\r\n");
  EXPECT_GE(lineEnds, 100u);
  EXPECT_LE(terminal.sinkWrites, lineEnds + terminal.keysRead + 1);
  // Each write ends a line, or shows the pause prompt (and the colour code
  // after it) for the wait; only the last may end elsewhere.
  std::size_t prompts = 0;
  for (std::size_t i = 0; i + 1 < terminal.sinkWriteEnds.size(); ++i) {
    const std::string upTo = out.substr(0, terminal.sinkWriteEnds[i]);
    if (upTo.ends_with("\r\n")) continue;
    const std::size_t prompt = upTo.rfind(kPausePrompt);
    ASSERT_NE(prompt, std::string::npos) << "write " << i << " ends inside a line";
    EXPECT_EQ(upTo.find_first_not_of("\x1b[0123456789;m", prompt + kPausePrompt.size()), std::string::npos)
        << "write " << i << " ends after the prompt";
    ++prompts;
  }
  EXPECT_EQ(prompts, terminal.keysRead);
  // ... and no line waits for the next: every line end ends a write.
  const std::set<std::size_t> ends(terminal.sinkWriteEnds.begin(), terminal.sinkWriteEnds.end());
  for (std::size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2))
    ASSERT_TRUE(ends.contains(at + 2)) << "the line end at " << at << " was held back";
}

TEST(Program, PlainOutputIsTheSameToATerminalAndItsProblemsGoToStandardError) {
  jabberix::test_support::TempDir dir;
  jabberix::test_support::InDirectory inside(dir.path());
  std::string text;
  for (int i = 0; i < 40; ++i) text += "A line of words that runs on and on into the next one, ";
  dir.file("long.txt", text + "\n");
  // Room for two phrases besides the built-in ones: the third is refused.
  const std::uint32_t heap = 5 * kBlockBytes;
  const std::vector<std::string> args = {"/Flong.txt", "/MY6", "/SP2", "/A", "/PR2"};
  ScriptedPlatform terminal(77, "");
  terminal.setTerminalOutput(true);
  ScriptedPlatform blocked(77, "");
  EXPECT_EQ(runProgram(terminal, args, heap, true), 0);
  EXPECT_EQ(runProgram(blocked, args, heap, true), 0);
  const std::string out = blocked.written();
  EXPECT_EQ(terminal.written(), out);
  EXPECT_EQ(out.find_first_of("\r\x1b"), std::string::npos);
  EXPECT_EQ(out.find(" \n"), std::string::npos);
  EXPECT_EQ(blocked.keysRead, 0u);
  EXPECT_EQ(blocked.errors,
            "jabberix: Out of memory. \n"
            "jabberix: long.txt:1: no memory is left for phrases; the text from here on is passed over\n"
            "jabberix: long.txt: 1 line longer than 255 bytes was cut to its first 255; folding the text "
            "(fold -s -w 250) keeps all of it\n");
}

TEST(Program, FilesWithoutRightsInMemoryGiveTheSystemsReasonToRootToo) {
  // On disk root reads every file; a tree in memory keeps its rights for all.
  ScriptedPlatform platform;
  test_support::MemoryFileTree& files = platform.memoryFiles();
  files.file("locked.scr", "/MY3\r\n");
  files.setReadable("locked.scr", false);
  files.file("closed/a.txt", "text\r\n");
  files.setReadable("closed", false);
  // A folder that can be passed through but not listed: the names in it
  // that differ in case from what the user typed (and from that upper-cased)
  // cannot be found.
  files.file("shut/a.scr", "/MY3\r\n");
  files.file("shut/deeper/a.txt", "text\r\n");
  files.setReadable("shut", false);
  // A script under a folder that is missing, or under a file, names
  // nothing: it is only not found, with no reason.
  files.file("plain", "text\r\n");
  EXPECT_EQ(runProgram(platform, {"/SClocked.scr", "/Fclosed/*.txt", "/SCshut/A.scr", "/Fshut/Deeper/*.txt",
                                  "/SCnodir/x.scr", "/SCplain/x.scr", "/MY2"}),
            0);
  EXPECT_NE(platform.written().find("File not found: \"LOCKED.SCR\"\r\n"
                                    "Parsing: CLOSED/*.TXT\r\n"
                                    "File not found: \"SHUT/A.SCR\"\r\n"
                                    "Parsing: SHUT/DEEPER/*.TXT\r\n"
                                    "File not found: \"NODIR/X.SCR\"\r\n"
                                    "File not found: \"PLAIN/X.SCR\"\r\n\r\n"),
            std::string::npos)
      << platform.written();
  EXPECT_EQ(platform.errors,
            "jabberix: cannot open \"LOCKED.SCR\": Permission denied\n"
            "jabberix: cannot search the directory of \"CLOSED/*.TXT\": Permission denied\n"
            "jabberix: cannot search the directory of \"SHUT/A.SCR\": Permission denied\n"
            "jabberix: cannot search the directory of \"SHUT/DEEPER/*.TXT\": Permission denied\n");

  // A match that cannot be read ends the run with status 1.
  ScriptedPlatform second;
  second.memoryFiles().file("Lock/b.txt", "words\r\n");
  second.memoryFiles().file("Lock/a.txt", "text\r\n");
  second.memoryFiles().setReadable("Lock/a.txt", false);
  EXPECT_EQ(runProgram(second, {"/FLOCK/*.TXT", "/TEST"}), 1);
  EXPECT_NE(second.written().find("Parsing: LOCK/*.TXT\r\nFile not found: \"LOCK/a.txt\"\r\n"), std::string::npos)
      << second.written();
  EXPECT_EQ(second.errors, "jabberix: cannot open \"LOCK/a.txt\": Permission denied\n");

  // Under --plain the line that says why stands alone, and the mistakes make
  // the status 1.
  ScriptedPlatform plain;
  plain.memoryFiles().file("locked.scr", "/MY3\r\n");
  plain.memoryFiles().setReadable("locked.scr", false);
  plain.memoryFiles().file("shut/a.scr", "/MY3\r\n");
  plain.memoryFiles().setReadable("shut", false);
  EXPECT_EQ(runProgram(plain, {"/SClocked.scr", "/SCshut/A.scr", "/SCnodir/x.scr", "/MY0"}, NotionalHeap::kDefaultSize,
                       true),
            1);
  EXPECT_EQ(plain.written(), "\n");
  EXPECT_EQ(plain.errors,
            "jabberix: cannot open \"LOCKED.SCR\": Permission denied\n"
            "jabberix: cannot search the directory of \"SHUT/A.SCR\": Permission denied\n"
            "jabberix: File not found: \"NODIR/X.SCR\"\n");
  ScriptedPlatform plainSource;
  plainSource.memoryFiles().file("Lock/a.txt", "text\r\n");
  plainSource.memoryFiles().setReadable("Lock/a.txt", false);
  EXPECT_EQ(runProgram(plainSource, {"/Flock/*.txt", "/TEST"}, NotionalHeap::kDefaultSize, true), 1);
  EXPECT_EQ(plainSource.written(), "");
  EXPECT_EQ(plainSource.errors, "jabberix: cannot open \"LOCK/a.txt\": Permission denied\n");
}

TEST(Program, TheFileAsTypedWinsOverItsTwinsInOtherCases) {
  // Names are found component by component: as typed, then upper-cased,
  // then the first equal without case. The messages show the pattern
  // upper-cased, and the file by the name found. Each file is one word,
  // sixteen times.
  ScriptedPlatform platform;
  test_support::MemoryFileTree& files = platform.memoryFiles();
  auto text = [](const std::string& word) {
    std::string line;
    for (int i = 0; i < 16; ++i) line += word + " ";
    return line + "\r\n";
  };
  files.file("notes.txt", text("lower"));
  files.file("NOTES.TXT", text("upper"));
  files.file("Notes.Txt", text("mixed"));
  files.file("docs/a.txt", text("lowerfolder"));
  files.file("DOCS/a.txt", text("upperfolder"));
  files.file("docs/set.scr", "/Fdocs/a.txt\r\n");
  files.file("DOCS/SET.SCR", "/FNOTES.TXT\r\n");
  EXPECT_EQ(runProgram(platform, {"/Fnotes.txt", "/FNOTES.TXT", "/fNotes.Txt", "/FnOtes.txt", "/FDocs/a.txt",
                                  "/Fdocs/*.TXT", "/SCdocs/set.scr", "/TEST"}),
            0);
  EXPECT_EQ(platform.errors, "");
  std::vector<std::string> messages, loaded;
  std::istringstream lines(platform.written());
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("Parsing: ") || line.starts_with("Source File #")) messages.push_back(line);
    // The word of each loaded phrase, the phrases of one file once.
    const std::size_t colon = line.find(": (0) ");
    if (colon == std::string::npos || line.substr(0, colon) == "1" || line.substr(0, colon) == "2") continue;
    const std::string word = line.substr(colon + 6, line.find(' ', colon + 6) - colon - 6);
    if (loaded.empty() || loaded.back() != word) loaded.push_back(word);
  }
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "Parsing: NOTES.TXT\r", "Source File #1: notes.txt\r",
                          "Parsing: NOTES.TXT\r", "Source File #2: NOTES.TXT\r",
                          "Parsing: NOTES.TXT\r", "Source File #3: Notes.Txt\r",
                          "Parsing: NOTES.TXT\r", "Source File #4: NOTES.TXT\r",
                          "Parsing: DOCS/A.TXT\r", "Source File #5: DOCS/a.txt\r",
                          "Parsing: DOCS/*.TXT\r", "Source File #6: DOCS/a.txt\r",
                          "Parsing: DOCS/A.TXT\r", "Source File #7: DOCS/a.txt\r",
                      }));
  // The last two loads are the same file, docs/a.txt.
  EXPECT_EQ(loaded, (std::vector<std::string>{"lower", "upper", "mixed", "upper", "upperfolder", "lowerfolder"}));
}

}  // namespace
}  // namespace jabberix
