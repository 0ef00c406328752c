// --plain through the built program: standard output carries the babble (or
// the listing) alone, in lines ended by a line feed without trailing
// spaces, and the words are those of the same run without --plain. So for
// each set of options the plain output must be the normal output's babble
// with every CR LF made LF and the spaces before it dropped.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using jabberix::test_support::ChildProcess;
using jabberix::test_support::enterDirectoryWithInput;
using jabberix::test_support::TempDir;

struct Outcome {
  bool exitedZero = false;
  std::string out;
  std::string err;
};

std::vector<std::string> withSeed(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "--seed=4242");
  return arguments;
}

Outcome runIn(const TempDir& dir, std::vector<std::string> arguments, const std::string& standardInput) {
  dir.file("stdin", standardInput);
  arguments.insert(arguments.begin(), "--seed=4242");
  const std::string where = dir.path();
  ChildProcess child(arguments, [&] {
    enterDirectoryWithInput(where, "stdin");
  });
  Outcome run;
  run.exitedZero = child.exitedWith(0);
  run.out = child.out();
  run.err = child.err();
  return run;
}

/// What the normal output's babble, or its listing, becomes under --plain:
/// the part after the status block (or from the listing's first line), CR
/// LF made LF and the spaces before each line end dropped.
std::string turned(const std::string& normal) {
  std::size_t from = std::string::npos;
  const std::size_t status = normal.find("\r\nLines to go: ");
  if (status != std::string::npos) {
    from = normal.find("\r\n\r\n", status + 2) + 4;
  } else {
    from = normal.find("\r\n1: (0) Daro, blab") + 2;
  }
  std::string plain;
  for (std::size_t i = from; i < normal.size(); ++i) {
    if (normal.compare(i, 2, "\r\n") == 0) {
      while (!plain.empty() && plain.back() == ' ') plain.pop_back();
      plain += '\n';
      ++i;
    } else {
      plain += normal[i];
    }
  }
  return plain;
}

class Plain : public ::testing::Test {
 protected:
  Plain() {
    dir.file("sample.txt",
             "Jabberix reads prose, keeps it as short phrases and writes new prose from them.\n"
             "Every sentence opens with the first words of one phrase; it runs on with words\n"
             "from the middle of others, joined by commas, colons and the odd question mark.\n"
             "Numbers like 42 and words-with-hyphens stay, unless the letters alone are kept.\n");
    std::string many;
    for (int i = 0; i < 60; ++i) many += "Line " + std::to_string(i) + " of a longer text that wraps into phrases. ";
    dir.file("many.txt", many + "\n");
    dir.file("script.scr", "# settings for a narrow column\n/Fsample.txt\n/MX40\n/SP3\n/MY15\n");
  }
  TempDir dir;
};

TEST_F(Plain, ThePlainOutputIsTheNormalBabbleWithPlainLineEnds) {
  const std::string prose = "One sentence here. Another one there! A question? A last one; and more.\n";
  struct Case {
    std::vector<std::string> options;
    std::string standardInput = "";
  };
  const Case cases[] = {
      {{}},
      {{"/Fsample.txt", "/MY30"}},
      {{"/F*.txt", "/MY25", "/P2"}},
      {{"/INPUT", "/MY12"}, prose},
      {{"/SCscript.scr"}},
      {{"/SC"}, "/Fsample.txt\n/MY6\n"},
      {{"/TEST", "/Fsample.txt"}},
      {{"/TEST", "/INPUT"}, prose},
      {{"/MY0"}},
      {{"/MY-5", "/Fsample.txt"}},
      {{"/MX0", "/MY8"}},
      {{"/MX1", "/MY8", "/Fsample.txt"}},
      {{"/MX2", "/MY8", "/SP2"}},
      {{"/MX255", "/MY6", "/Fmany.txt"}},
      {{"/MX65535", "/MY3", "/Fmany.txt"}},
      {{"/SP8", "/P1", "/MY20", "/Fsample.txt"}},
      {{"/SP100", "/MY5"}},
      {{"/P1", "/MY30", "/Fmany.txt"}},
      {{"/P0", "/R", "/Fsample.txt", "/MY10"}},
      {{"/S7", "/C2", "/MY10"}},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& o : c.options) shown += o + " ";
    SCOPED_TRACE(shown);
    const Outcome normal = runIn(dir, c.options, c.standardInput);
    std::vector<std::string> plainOptions = c.options;
    plainOptions.insert(plainOptions.begin(), "--plain");
    const Outcome plain = runIn(dir, plainOptions, c.standardInput);
    ASSERT_TRUE(normal.exitedZero);
    EXPECT_TRUE(plain.exitedZero);
    EXPECT_EQ(plain.out, turned(normal.out));
    EXPECT_EQ(plain.out.find('\r'), std::string::npos);
    EXPECT_EQ(plain.out.find(" \n"), std::string::npos);
    EXPECT_EQ(plain.err, normal.err);
  }
  EXPECT_EQ(runIn(dir, {"--plain", "/MY0"}, "").out, "\n");
}

TEST_F(Plain, ColoursAndPausesChangeNothing) {
  // Pauses read keys and write prompts, colours write codes: under --plain
  // there are neither, and the words are the same as without them. Keys on
  // standard input stay unread, for /INPUT to find.
  const std::vector<std::vector<std::string>> withBoth = {
      {"/A", "/PR3", "/MY15", "/Fsample.txt"},
      {"/A2", "/C2", "/PR1", "/MY15", "/Fsample.txt"},
      {"/A", "/TEST", "/F*.txt", "/PR2"},
      {"/PR1", "/MY10", "/INPUT"},
  };
  const std::vector<std::vector<std::string>> without = {
      {"/MY15", "/Fsample.txt"},
      {"/C2", "/MY15", "/Fsample.txt"},
      {"/TEST", "/F*.txt"},
      {"/MY10", "/INPUT"},
  };
  for (std::size_t i = 0; i < withBoth.size(); ++i) {
    std::vector<std::string> a = withBoth[i], b = without[i];
    a.insert(a.begin(), "--plain");
    b.insert(b.begin(), "--plain");
    const Outcome coloured = runIn(dir, a, "q q q q. Then words.");
    EXPECT_TRUE(coloured.exitedZero);
    EXPECT_EQ(coloured.out, runIn(dir, b, "q q q q. Then words.").out) << i;
    EXPECT_EQ(coloured.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(coloured.out.find('\x03'), std::string::npos);
    EXPECT_EQ(coloured.out.find("[Pause-"), std::string::npos);
  }
}

TEST_F(Plain, StandardErrorSpeaksAsAUnixToolsAndTheStatusTellsOfAMistake) {
  // Every line on standard error begins "jabberix: ", the messages moved
  // from standard output included; after a mistake of the user's the run
  // writes its babble as usual and ends with status 1. A store that fills
  // up, or a limit of the scripts, is no mistake.
  dir.file("self.scr", "/SCself.scr\n");
  std::string full;
  for (int i = 0; i < 6100; ++i) full += std::string(77, 'w') + "\n";
  dir.file("full.txt", full);
  struct Case {
    std::vector<std::string> options;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {{"/Fsample.txt", "/SCnone.scr", "/MY2"}, "jabberix: File not found: \"NONE.SCR\"\n", 1},
      {{"/Fmissing.txt", "/MY2"}, "jabberix: no file matches \"MISSING.TXT\"\n", 1},
      {{"/X", "/MY1"}, "jabberix: \"/X\": ignored; see jabberix --help\n", 1},
      {{"/MY1x"}, "jabberix: \"/MY1x\": \"1x\" is not a whole number; 0 is used\n", 1},
      {{"/SCself.scr", "/MY1"}, "jabberix: SELF.SCR:1: Too many nested scripts: \"SELF.SCR\"\n", 0},
      {{"/Ffull.txt", "/MY1"},
       "jabberix: full.txt:5999: the phrase store is full (6000 phrases); the text from here on is passed over\n",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[0]);
    std::vector<std::string> options = c.options;
    options.insert(options.begin(), "--plain");
    dir.file("stdin", "");
    const std::string where = dir.path();
    ChildProcess child(withSeed(options), [&] { enterDirectoryWithInput(where, "stdin"); });
    EXPECT_TRUE(child.exitedWith(c.status)) << child.describeStatus();
    EXPECT_EQ(child.err(), c.err);
    // The babble as usual: that of the same run without the fault's words.
    EXPECT_FALSE(child.out().empty());
    EXPECT_EQ(child.out().find("Parsing"), std::string::npos);
    EXPECT_EQ(child.out().find("Jabberix v"), std::string::npos);
  }
  const Outcome missing = runIn(dir, {"--plain", "/Fmissing.txt", "/MY2"}, "");
  EXPECT_EQ(missing.out, runIn(dir, {"--plain", "/MY2"}, "").out);

  // The report of a failed read: standard output has the babble, if any, and
  // standard error the report, ended by a line feed.
  const std::string where = dir.path();
  ChildProcess failed({"--plain", "--seed=1", "/INPUT"}, [&] {
    int d = open(where.c_str(), O_RDONLY);
    dup2(d, 0);
    close(d);
  });
  EXPECT_TRUE(failed.exitedWith(2)) << failed.describeStatus();
  EXPECT_EQ(failed.out(), "");
  EXPECT_EQ(failed.err(), "jabberix: I/O error: read standard input: Is a directory\n");
}

TEST_F(Plain, WithoutPlainTheStatusStaysZeroAfterAMistake) {
  const Outcome run = runIn(dir, {"/Fmissing.txt", "/X", "/MY2"}, "");
  EXPECT_TRUE(run.exitedZero);
  EXPECT_EQ(run.err, "jabberix: no file matches \"MISSING.TXT\"\njabberix: \"/X\": ignored; see jabberix --help\n");
}

}  // namespace
