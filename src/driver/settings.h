// The Settings: every value the options can change, with its default. The
// options set them while the arguments are handled; after that they are only
// read. 16-bit fields that the readers take as unsigned are stored unsigned.
#pragma once

#include <cstdint>

namespace jabberix {

enum class TerminalMode : std::uint8_t { AnsiSequences = 0, ControlCodePairs = 1 };

struct Settings {
  std::uint16_t maxColumn = 75;        ///< /MX: the wrapping column
  std::int32_t lineBudget = 20;        ///< /MY: lines the babble writes
  std::uint16_t pauseEvery = 0;        ///< /PR: pause every so many lines; 0 never
  std::int16_t indentWidth = 0;        ///< /SP: spaces before each line, at most 80
  std::uint16_t paragraphChance = 5;   ///< /P: odds of a paragraph break
  std::int16_t preStirCount = 0;       ///< /S: extra stirring steps before the run
  std::uint8_t colourScheme = 1;       ///< /C1, /C2: the babble's colour
  bool coloursOn = false;              ///< /A, /NA, /A1, /A2
  TerminalMode terminalMode = TerminalMode::AnsiSequences;  ///< /A1, /A2
  bool stripPunctuation = false;       ///< /R: source lines keep letters only
  bool testMode = false;               ///< /TEST: list the phrases instead
};

}  // namespace jabberix
