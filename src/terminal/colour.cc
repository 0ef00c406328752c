#include "terminal/colour.h"

#include <array>

namespace jabberix {

namespace {

constexpr std::array<std::uint8_t, 8> kCodeValues = {37, 86, 83, 35, 87, 32, 181, 54};

}  // namespace

std::string ansiCode(std::uint8_t code) {
  const char* prefix = "\x1b[00;";
  unsigned base = 0;
  // Each bound belongs to the band below it: 50 stays a plain 50, while 86 takes base 50 and gives
  // "[00;01;36m".
  if (code > 150) {
    prefix = "\x1b[01;05;";
    base = 150;
  } else if (code > 100) {
    prefix = "\x1b[00;05;";
    base = 100;
  } else if (code > 50) {
    prefix = "\x1b[00;01;";
    base = 50;
  }
  return prefix + std::to_string(code - base) + "m";
}

void writeRaw(Console& console, std::string_view text) {
  console.out.write(text);
}

namespace {

/// The bytes of a role's code in the given mode.
std::string colourCode(std::uint8_t role, TerminalMode mode) {
  if (mode != TerminalMode::AnsiSequences) return {'\x03', static_cast<char>('0' + role)};
  return ansiCode(kCodeValues[role % 8]);
}

/// The ANSI code in effect, for a terminal to have again after a stop and
/// continue (which reset its rendition); none while no code is in effect.
void keepForStop(Console& console, std::uint8_t role) {
  console.roleAfterStop = role;
  console.platform.setSignalResume(role == Console::kNoRole ? std::string() : ansiCode(kCodeValues[role % 8]));
}

}  // namespace

void writeColourCode(Console& console, std::uint8_t role, TerminalMode mode) {
  if (mode != TerminalMode::AnsiSequences) {
    const char pair[2] = {3, static_cast<char>('0' + role)};
    writeRaw(console, std::string_view(pair, 2));
    return;
  }
  if (!console.ansiWritten) {
    console.ansiWritten = true;
    console.platform.setSignalFarewell(kDefaultRendition);
  }
  writeRaw(console, ansiCode(kCodeValues[role % 8]));
  // The babble sets its role before every piece: only a change is passed on.
  if (role != console.roleAfterStop) keepForStop(console, role);
}

void resetRendition(Console& console) {
  if (!console.ansiWritten) return;
  writeRaw(console, kDefaultRendition);
  keepForStop(console, Console::kNoRole);
}

std::uint8_t pausePrompt(Console& console) {
  const TerminalMode mode = console.settings.terminalMode;
  std::uint8_t remembered = console.currentRole;
  setColourRole(console, kRolePause, mode);
  writeRaw(console, kPausePrompt);
  setColourRole(console, remembered, mode);
  // Stopped and continued during the wait, the terminal has the prompt again
  // as it was written, and after the key the colour in effect.
  std::string shown(kPausePrompt);
  if (console.settings.coloursOn && !console.plain) {
    shown = colourCode(kRolePause, mode) + shown + colourCode(remembered, mode);
  }
  console.platform.setSignalResume(shown);
  std::uint8_t key = console.platform.readKey(kPausePrompt);
  keepForStop(console, console.roleAfterStop);
  for (std::size_t i = 0; i < kPausePrompt.size(); ++i) writeRaw(console, "\b \b");
  return key;
}

}  // namespace jabberix
