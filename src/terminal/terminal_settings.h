// The settings the terminal layer reads: where the babble wraps, how many
// lines it writes and when it pauses, and how colours are coded.
#pragma once

#include <cstdint>

namespace jabberix {

enum class TerminalMode : std::uint8_t { AnsiSequences = 0, ControlCodePairs = 1 };

struct TerminalSettings {
  std::uint16_t maxColumn = 75;        ///< /MX: the wrapping column
  std::int32_t lineBudget = 20;        ///< /MY: lines the babble writes
  std::uint16_t pauseEvery = 0;        ///< /PR: pause every so many lines; 0 never
  std::uint8_t colourScheme = 1;       ///< /C1, /C2: the babble's colour
  bool coloursOn = false;              ///< /A, /NA, /A1, /A2
  TerminalMode terminalMode = TerminalMode::AnsiSequences;  ///< /A1, /A2
  bool operator==(const TerminalSettings&) const = default;
};

}  // namespace jabberix
