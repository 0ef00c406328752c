#include "terminal/colour.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_platform.h"

namespace jabberix {
namespace {

const std::string kEsc = "\x1b";
// One "\b \b" for each of the prompt's 31 bytes: step back, blank the byte, step back again.
const std::string kErasure = [] {
  std::string s;
  for (int i = 0; i < 31; ++i) s += "\b \b";
  return s;
}();

/// Keeps what had been written when the key was asked for.
class KeyWatcher : public ScriptedPlatform {
 public:
  std::string writtenAtKey;
  std::string resumeAtKey;  ///< what a stop and continue would show then
  std::uint8_t readKey(std::string_view prompt) override {
    writtenAtKey = written();
    resumeAtKey = signalResume;
    return ScriptedPlatform::readKey(prompt);
  }
};

struct Terminal {
  explicit Terminal(bool coloursOn, TerminalMode mode = TerminalMode::AnsiSequences) {
    settings.coloursOn = coloursOn;
    settings.terminalMode = mode;
  }
  KeyWatcher platform;
  TerminalSettings settings;
  // Must stay below platform and settings: members are initialised in declaration order, and this
  // one is built from both.
  Console console{platform, settings};
};

TEST(Colour, RolesInBothModes) {
  // The text after ESC, indexed by role. Role 6 has code 181, which is over 150, so its parameter
  // is 181 - 150 = 31.
  const std::string ansi[8] = {"[00;37m", "[00;01;36m", "[00;01;33m", "[00;35m",
                               "[00;01;37m", "[00;32m", "[01;05;31m", "[00;01;4m"};
  for (std::uint8_t role = 0; role < 8; ++role) {
    Terminal a(true, TerminalMode::AnsiSequences);
    setColourRole(a.console, role, TerminalMode::AnsiSequences);
    EXPECT_EQ(a.platform.written(), kEsc + ansi[role]) << int(role);
    EXPECT_EQ(a.console.currentRole, role);

    Terminal p(true, TerminalMode::ControlCodePairs);
    setColourRole(p.console, role, TerminalMode::ControlCodePairs);
    EXPECT_EQ(p.platform.written(), std::string("\x03") + static_cast<char>('0' + role)) << int(role);
  }
  // Role 3 as a pair is the bytes 3 and 51.
  Terminal p(true);
  // The settings say AnsiSequences here, yet a pair comes out: the mode argument decides.
  setColourRole(p.console, 3, TerminalMode::ControlCodePairs);
  EXPECT_EQ(p.platform.written(), std::string("\x03\x33"));
}

TEST(Colour, AnsiCodeBands) {
  struct Case {
    std::uint8_t code;
    const char* bytes;  // after ESC
  };
  // Both sides of each bound, 50/51, 100/101 and 150/151, where the parameter drops back to 1; 255
  // gives 255 - 150 = 105.
  const Case cases[] = {
      {0, "[00;0m"},      {37, "[00;37m"},    {50, "[00;50m"},    {51, "[00;01;1m"},
      {100, "[00;01;50m"}, {101, "[00;05;1m"}, {150, "[00;05;50m"}, {151, "[01;05;1m"},
      {181, "[01;05;31m"}, {255, "[01;05;105m"},
  };
  for (const Case& c : cases) EXPECT_EQ(ansiCode(c.code), kEsc + c.bytes) << int(c.code);
}

TEST(Colour, EveryCallWritesItsCodeAndColoursOffWriteNothing) {
  Terminal on(true);
  setColourRole(on.console, 2, TerminalMode::AnsiSequences);
  setColourRole(on.console, 2, TerminalMode::AnsiSequences);
  EXPECT_EQ(on.platform.written(), kEsc + "[00;01;33m" + kEsc + "[00;01;33m");

  Terminal off(false);
  setColourRole(off.console, 6, TerminalMode::AnsiSequences);
  setColourRole(off.console, 5, TerminalMode::ControlCodePairs);
  EXPECT_EQ(off.platform.written(), "");
  EXPECT_EQ(off.console.currentRole, 5);
}

TEST(Colour, PausePrompt) {
  struct Case {
    const char* what;
    bool coloursOn;
    TerminalMode mode;
    int roleBefore;  // -1: no role set yet
    std::string beforeKey;
    std::string colourAfter;  // the code a stop after the key shows again
  };
  const std::string prompt = "[Pause- Space=Continue, Q=Quit]";  // 31 bytes, erased by 31 "\b \b"
  const Case cases[] = {
      {"colours off", false, TerminalMode::AnsiSequences, 2, prompt, ""},
      {"escape sequences", true, TerminalMode::AnsiSequences, 2,
       kEsc + "[00;35m" + prompt + kEsc + "[00;01;33m", kEsc + "[00;01;33m"},
      {"code pairs", true, TerminalMode::ControlCodePairs, 1, "\x03" "3" + prompt + "\x03" "1", ""},
      {"no role before: role 0 comes back", true, TerminalMode::AnsiSequences, -1,
       kEsc + "[00;35m" + prompt + kEsc + "[00;37m", kEsc + "[00;37m"},
  };
  for (const Case& c : cases) {
    Terminal t(c.coloursOn, c.mode);
    std::string before;
    if (c.roleBefore >= 0) {
      setColourRole(t.console, static_cast<std::uint8_t>(c.roleBefore), c.mode);
      before = t.platform.written();
    }
    t.platform.keys.push_back('q');
    EXPECT_EQ(pausePrompt(t.console), 'q') << c.what;  // as read, not upper-cased
    // The colour is back before the wait; only the erasure follows the key.
    EXPECT_EQ(t.platform.writtenAtKey, before + c.beforeKey) << c.what;
    EXPECT_EQ(t.platform.written(), before + c.beforeKey + kErasure) << c.what;
    // A stop during the wait shows the prompt again as it was written;
    // after the key, the colour in effect; after the reset, nothing.
    EXPECT_EQ(t.platform.resumeAtKey, c.beforeKey) << c.what;
    EXPECT_EQ(t.platform.signalResume, c.colourAfter) << c.what;
    resetRendition(t.console);
    EXPECT_EQ(t.platform.signalResume, "") << c.what;
    EXPECT_EQ(t.console.currentRole, c.roleBefore >= 0 ? c.roleBefore : 0) << c.what;
    EXPECT_EQ(t.platform.keysRead, 1u);
  }
}

}  // namespace
}  // namespace jabberix
