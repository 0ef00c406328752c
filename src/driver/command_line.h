// The words taken from the command line before the run starts: the long
// options of the option table (--seed, --plain, --utf8, the budgets, --help
// or -h, --version), each setting a field here. Everything else goes to the
// option processor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver/settings.h"

namespace jabberix {

struct CommandLine {
  std::optional<std::uint32_t> seed;  ///< --seed=N or --seed N
  bool plain = false;                 ///< --plain: the babble alone
  LongSettings settings;              ///< --utf8 and the budgets
  bool help = false;
  bool version = false;
  std::string error;                  ///< one line for a bad --seed or an unknown long option; empty if fine
  std::vector<std::string> options;   ///< the rest, in order, whole (the option processor cuts them)
};

CommandLine parseCommandLine(int argc, const char* const* argv);

/// The usage summary of --help, with its line ends.
std::string usageText();

}  // namespace jabberix
