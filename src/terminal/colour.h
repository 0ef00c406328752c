// Colour roles and the codes they produce, and the pause prompt.
//
// Each of eight roles says what kind of text follows. With colours on, a
// role becomes an ECMA-48 select-graphic-rendition sequence, or the two
// bytes 3 and the role's digit; with colours off it writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/console.h"

namespace jabberix {

enum ColourRole : std::uint8_t {
  kRoleNormal = 0,      ///< after the status label, and at the end of the run
  kRoleBabbleAlt = 1,   ///< babble text with colour scheme 2
  kRoleBabble = 2,      ///< babble text with colour scheme 1
  kRolePause = 3,       ///< the pause prompt
  kRoleLabel = 7,       ///< the program-name label of the status block
};

/// The pause prompt; 31 bytes.
inline constexpr std::string_view kPausePrompt = "[Pause- Space=Continue, Q=Quit]";

/// The escape sequence of an ANSI code value: its band (plain, bold,
/// blinking, bold and blinking) and its colour parameter.
std::string ansiCode(std::uint8_t code);

/// Writes a text to standard output as it stands.
void writeRaw(Console& console, std::string_view text);

/// Writes the code of a role in the given mode.
void writeColourCode(Console& console, std::uint8_t role, TerminalMode mode);

/// Writes the code of a role in the given mode when colours are on, and
/// records the role in either case. Inline: the babble sets its role before
/// every piece, and with colours off that is one store.
inline void setColourRole(Console& console, std::uint8_t role, TerminalMode mode) {
  console.currentRole = role;
  if (console.settings.coloursOn && !console.plain) writeColourCode(console, role, mode);
}

/// The terminal's default rendition: the last bytes of every run that has
/// written an ANSI sequence, since role 0 is the original console's white.
inline constexpr std::string_view kDefaultRendition = "\x1b[0m";

/// Writes kDefaultRendition when an ANSI sequence has been written.
void resetRendition(Console& console);

/// Shows the prompt, waits for one key, erases the prompt and returns the
/// key as read.
std::uint8_t pausePrompt(Console& console);

/// True for the keys that end what a pause interrupts: Esc, 'Q' and 'q'.
inline bool isQuitKey(std::uint8_t key) { return key == kEscapeKey || key == 'Q' || key == 'q'; }

}  // namespace jabberix
