// One run of the program, from the banner to the exit status.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "driver/program_state.h"

namespace jabberix {

/// The first line of every run. JABBERIX_VERSION is the project's version,
/// handed down by the build from the one place it is written.
inline constexpr std::string_view kBanner = "Jabberix v" JABBERIX_VERSION " - a text babbler, by the Jabberix developers";

/// The status of a run whose standard output was closed by its reader: the
/// one a shell shows for a tool ended by a broken pipe.
inline constexpr int kBrokenPipeStatus = 141;

/// The line on standard error when the machine's memory ran out (not the
/// notional heap's: that is the store's "Out of memory. "). The run then
/// ends with status 2, after what it produced has been written.
inline constexpr std::string_view kOutOfMemoryReport = "jabberix: out of memory\n";

/// Every setting to its default (the long settings of the state's command
/// line included), the flow state cleared, the seed from the
/// clock, and the two built-in phrases in the store.
void initialiseDefaults(ProgramState& state);

/// A run up to its listing or babble: the banner, the defaults, every
/// argument as an option (which loads the sources), the seed mixed and
/// stirred.
void startRun(ProgramState& state, const std::vector<std::string>& arguments);

/// Lines of the test listing between two pauses.
inline constexpr std::uint16_t kListingLinesPerPause = 20;

/// The test listing: "slot: (count) phrase" a line, with a pause after
/// every kListingLinesPerPause-th line; Esc, 'Q' or 'q' there end it.
void listPhrases(ProgramState& state);

/// The run sequence: banner, defaults, every argument as an option, the
/// seed mixed and stirred, then the listing or the babble. Returns the exit
/// status; all output has been written (or has failed) by then. A failed
/// allocation anywhere ends the run with kOutOfMemoryReport and status 2.
/// plain (--plain): standard output carries the babble or the listing alone,
/// in lines ended by a line feed, without colours or pauses; the messages
/// that tell of a problem go to standard error. longSettings: those of the
/// command line (--utf8, the budgets).
int runProgram(Platform& platform, const std::vector<std::string>& arguments,
               std::uint32_t heapBytes = NotionalHeap::kDefaultSize, bool plain = false,
               const LongSettings& longSettings = {});

}  // namespace jabberix
