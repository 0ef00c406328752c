// The option table: every option of the program, the setting it writes, how
// its value is read, and its lines in the usage summary. The option
// processor, the command line, --help, the completion script and the tests
// of the documents all read it, so that an option is one row here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "driver/command_line.h"
#include "driver/settings.h"

namespace jabberix {

struct ProgramState;

enum class OptionKind : std::uint8_t {
  Switch,       ///< the name alone, nothing after it: /TEST
  Number,       ///< the number at the front of the value, its low 16 bits: /MX60
  WholeNumber,  ///< the whole value a number of 32 bits: /MY20
  Name,         ///< a file name or pattern as the value: /F, /SC
  LongSwitch,   ///< a word of its own on the command line: --plain
  LongNumber,   ///< a decimal number, as "--seed N" or "--seed=N"
};

/// What a row writes. A switch changes the Settings; a number sets one field
/// of them; a source or a script is acted on at once, with the value as
/// typed (a file name keeps its letters' case until it is shown); a long
/// option changes the CommandLine, with its number if it takes one.
using SettingsChange = void (*)(Settings&);
using OptionAction = void (*)(ProgramState&, std::string_view value);
using CommandLineChange = void (*)(CommandLine&, std::uint32_t number);
using OptionTarget = std::variant<SettingsChange, std::uint16_t Settings::*, std::int16_t Settings::*,
                                  std::int32_t Settings::*, OptionAction, CommandLineChange>;

/// The numbers a long option takes, both ends included.
struct NumberRange {
  std::uint32_t smallest = 0;
  std::uint32_t largest = 0;
};

struct OptionRow {
  std::string_view name;   ///< as the user writes it: "/MX", "--seed"
  OptionKind kind;
  OptionTarget target;
  std::string_view value;  ///< the value's word in the usage and the manual page: "n"; "" for none
  /// Its lines in the usage summary, one "\n" between them; "" for a row
  /// that shares the line of the row before (as "/A  /NA").
  std::string_view help;
  NumberRange range{};     ///< a long option's numbers
  std::string_view alias{};  ///< a long option's other name: "-h" for --help
};

/// Every option, in the order of the usage summary.
std::span<const OptionRow> optionTable();

/// True for the options of the command line alone (--seed, --plain, ...).
inline bool isLongOption(const OptionRow& row) {
  return row.kind == OptionKind::LongSwitch || row.kind == OptionKind::LongNumber;
}
/// True for an option that takes a value (/MX60, --seed N).
inline bool takesValue(const OptionRow& row) { return !row.value.empty(); }

/// The slash option an upper-cased word is: of the rows whose name begins
/// it (an option with a value) or is it (a switch), the one with the longest
/// name; nullptr for none.
const OptionRow* findOption(std::string_view upper);

/// The value a number row's field has in the default Settings.
std::optional<std::int32_t> defaultValue(const OptionRow& row);

/// Sets a number row's field to the low bits of n that it holds.
void setNumber(Settings& settings, const OptionRow& row, std::int32_t n);

}  // namespace jabberix
