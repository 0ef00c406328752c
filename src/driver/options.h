// The option processor: one command-line argument or one line of an option
// script at a time. An option is recognised on its upper-cased form in any
// letter case, and its number is read from that form; a file name or pattern
// is handed on as typed, to be found as typed first and shown upper-cased.
#pragma once

#include <string_view>

#include "driver/program_state.h"

namespace jabberix {

/// Handles one option, by its row of the option table: changes a setting,
/// loads a source at once, or runs an option script. A word that is no
/// option is ignored with a complaint; a script's lines that do not begin
/// with '/' are its comments and pass without one. An option longer than
/// 255 bytes is cut to its first 255, with a complaint.
void processOption(ProgramState& state, std::string_view option);

/// Bytes of an option script's line that are read as the option.
inline constexpr std::size_t kScriptLineLength = 80;

/// Reads an option script line by line, each line cut to kScriptLineLength bytes and
/// handled as an option; "" reads the script from standard input. The name
/// is as typed; messages show it upper-cased.
void runOptionScript(ProgramState& state, std::string_view typed);

}  // namespace jabberix
