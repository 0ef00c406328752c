// The Settings: every value the options can change, with its default. The
// options set them while the arguments are handled; after that they are only
// read. 16-bit fields that the readers take as unsigned are stored unsigned.
//
// Each layer declares the part it reads, so that it is handed only that
// part: the loaders take the LoadSettings, the terminal the
// TerminalSettings, the babble those and its own BabbleSettings. The
// driver's own fields follow.
#pragma once

#include <cstdint>

#include "babble/babble_settings.h"
#include "store/load_settings.h"
#include "terminal/terminal_settings.h"

namespace jabberix {

struct Settings : TerminalSettings, BabbleSettings, LoadSettings {
  std::int16_t preStirCount = 0;       ///< /S: extra stirring steps before the run
  bool testMode = false;               ///< /TEST: list the phrases instead
  /// Every field alike, those of the parts included.
  bool operator==(const Settings&) const = default;
};

/// The settings that long options of the command line give a run. Every
/// run's defaults take them in, so no option script can undo them.
struct LongSettings {
  bool utf8 = false;                          ///< --utf8
  BudgetUnit budgetUnit = BudgetUnit::Lines;  ///< --words, --sentences, --paragraphs
  std::int32_t budget = 0;
  bool operator==(const LongSettings&) const = default;
};

/// The defaults of a run: every setting to its default, then the long ones.
inline Settings defaultSettings(const LongSettings& given) {
  Settings s;
  s.utf8 = given.utf8;
  s.budgetUnit = given.budgetUnit;
  s.budget = given.budget;
  return s;
}

}  // namespace jabberix
