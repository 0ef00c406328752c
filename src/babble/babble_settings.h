// The settings the babble run reads besides the terminal's.
#pragma once

#include <cstdint>

namespace jabberix {

/// What the length of the babble is counted in: the lines of /MY, or the
/// words, sentences or paragraphs of a budget of the command line.
enum class BudgetUnit : std::uint8_t { Lines, Words, Sentences, Paragraphs };

struct BabbleSettings {
  std::int16_t indentWidth = 0;        ///< /SP: spaces before each line, at most 80
  std::uint16_t paragraphChance = 5;   ///< /P: odds of a paragraph break
  BudgetUnit budgetUnit = BudgetUnit::Lines;  ///< --words, --sentences, --paragraphs
  std::int32_t budget = 0;             ///< how many of them, 1 or more; unused for Lines
  bool operator==(const BabbleSettings&) const = default;
};

}  // namespace jabberix
