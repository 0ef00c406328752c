// The terminal the program writes on: standard output and the keyboard of
// the platform, the settings that shape the output, and the colour role in
// effect.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "terminal/terminal_settings.h"

namespace jabberix {

struct Console {
  Console(Platform& p, const TerminalSettings& s) : platform(p), out(p.output()), settings(s) {}

  Platform& platform;
  Output& out;
  const TerminalSettings& settings;
  std::uint8_t currentRole = 0;  ///< the last role given to setColourRole
  bool plain = false;            ///< --plain: no colour codes, no pauses
  bool utf8 = false;             ///< --utf8: columns are display columns of UTF-8
  bool ansiWritten = false;      ///< an ANSI sequence has gone to standard output
  /// The role whose ANSI code the platform holds to show again after a stop
  /// (Platform::setSignalResume), or kNoRole.
  std::uint8_t roleAfterStop = kNoRole;

  static constexpr std::uint8_t kNoRole = 0xFF;
};

}  // namespace jabberix
