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

}  // namespace jabberix
