// Names from outside in the program's messages: a file name from a folder,
// a script name from an argument or a script line, may hold any byte. On a
// terminal and on standard error each control byte and DEL shows as \xNN,
// so that no name can retitle or reprogram the user's terminal; into a file
// or a pipe standard output keeps every byte, as it always has.
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/program.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace jabberix {
namespace {

/// True when every byte below 32 and DEL in the text is the CR LF of a line
/// end (or, with lineFeeds, a line feed alone).
bool noRawControl(std::string_view text, bool lineFeeds = false) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 32 && byte != 127) continue;
    if (byte == '\n' && lineFeeds) continue;
    if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

std::string escapedByte(unsigned byte) {
  const char* hex = "0123456789ABCDEF";
  return std::string("\\x") + hex[byte / 16] + hex[byte % 16];
}

/// A byte as the option processor shows it: upper-cased when a letter.
char shownByte(unsigned byte) {
  const char c = static_cast<char>(byte);
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

/// Every byte but the two separators in a script name that is not found,
/// and every one but NUL too in a file name of a folder that /F lists.
struct EveryByteRun {
  std::string out;
  std::string err;
};

/// Text enough to fill a phrase: a file that fills none is loaded without
/// its "Source File #" line.
constexpr std::string_view kText =
    "Some words to babble, and more of them on the line, so that the phrase is full.\nAnd more.\n";

EveryByteRun runWithEveryByte(bool terminal, bool plain) {
  ScriptedPlatform platform(7);
  platform.setTerminalOutput(terminal);
  test_support::MemoryFileTree& files = platform.memoryFiles();
  std::vector<std::string> arguments{"/FD/*", "/MY1"};
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (byte == '/' || byte == '\\') continue;
    // A file name holds no NUL; a script name may (from a script line).
    if (byte != 0) files.file("d/N" + std::string(1, static_cast<char>(byte)) + ".TXT", kText);
    arguments.push_back("/SCX" + std::string(1, static_cast<char>(byte)));
  }
  // Under --plain a script not found is a mistake of the user's.
  EXPECT_EQ(runProgram(platform, arguments, NotionalHeap::kDefaultSize, plain), plain ? 1 : 0);
  return {platform.written(), platform.errors};
}

TEST(HostileNames, EveryByteOfANameReachesAPipeAsItIsAndATerminalEscaped) {
  const EveryByteRun pipe = runWithEveryByte(false, false);
  const EveryByteRun terminal = runWithEveryByte(true, false);
  EXPECT_TRUE(noRawControl(terminal.out));
  EXPECT_TRUE(noRawControl(terminal.err, true));
  EXPECT_TRUE(noRawControl(pipe.err, true));
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (byte == '/' || byte == '\\') continue;
    SCOPED_TRACE("byte " + std::to_string(byte));
    const bool control = byte < 32 || byte == 127;
    const std::string raw(1, static_cast<char>(byte));
    const std::string shown = control ? escapedByte(byte) : raw;
    EXPECT_EQ(pipe.out.find(": D/N" + raw + ".TXT\r\n") != std::string::npos, byte != 0);
    EXPECT_NE(pipe.out.find("File not found: \"X" + std::string(1, shownByte(byte)) + "\"\r\n"),
              std::string::npos);
    EXPECT_EQ(terminal.out.find(": D/N" + shown + ".TXT\r\n") != std::string::npos, byte != 0);
    EXPECT_NE(terminal.out.find("File not found: \"X" + (control ? shown : std::string(1, shownByte(byte))) +
                                "\"\r\n"),
              std::string::npos);
  }
  // The same run but for the escapes: a pipe's output escaped as a
  // terminal's is exactly the terminal's.
  std::string escaped;
  for (std::size_t i = 0; i < pipe.out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(pipe.out[i]);
    const bool lineEnd = byte == '\r' && i + 1 < pipe.out.size() && pipe.out[i + 1] == '\n';
    if (lineEnd) {
      escaped += "\r\n";
      ++i;
    } else {
      escaped += byte < 32 || byte == 127 ? escapedByte(byte) : std::string(1, pipe.out[i]);
    }
  }
  EXPECT_EQ(escaped, terminal.out);
}

TEST(HostileNames, UnderPlainTheProblemsOnStandardErrorAreEscapedWhereverOutputGoes) {
  for (bool terminal : {false, true}) {
    const EveryByteRun run = runWithEveryByte(terminal, true);
    EXPECT_TRUE(noRawControl(run.err, true));
    EXPECT_NE(run.err.find("File not found: \"X\\x1B\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("File not found: \"X\\x0A\""), std::string::npos);
  }
}

TEST(HostileNames, TheTooManyScriptsLineAndTheIoReportEscapeOnATerminalOnly) {
  test_support::TempDir dir;
  test_support::InDirectory inside(dir.path());
  // A script that names itself, under a name that retitles a terminal; and
  // a source under such a name that cannot be read (the memory of the
  // process, which fails at its first byte).
  const std::string script = "S\x1b]0;X\a.SCR";
  dir.file(script, "/SC" + script + "\r\n");
  ASSERT_EQ(symlink("/proc/self/mem", "M\x1b[2J.TXT"), 0);
  for (bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "terminal" : "pipe");
    ScriptedPlatform platform(3);
    platform.setTerminalOutput(terminal);
    EXPECT_EQ(runProgram(platform, {"/SC" + script, "/FM*"}), 2);
    const std::string& out = platform.written();
    const std::string name = terminal ? "S\\x1B]0;X\\x07.SCR" : script;
    const std::string source = terminal ? "M\\x1B[2J.TXT" : "M\x1b[2J.TXT";
    EXPECT_NE(out.find("Too many nested scripts: \"" + name + "\"\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("I/O error: read " + source + ": Input/output error\r\n"), std::string::npos) << out;
    if (terminal) {
      EXPECT_TRUE(noRawControl(out));
    }
  }
}

}  // namespace
}  // namespace jabberix
