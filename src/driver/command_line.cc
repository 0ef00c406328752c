#include "driver/command_line.h"

#include <string_view>

#include "driver/option_table.h"
#include "platform/messages.h"
#include "util/strings.h"

namespace jabberix {

namespace {

/// Bytes of a bad value that its message shows, at the most.
constexpr std::size_t kShownValueBytes = 40;

/// A bad value as its message shows it: its first kShownValueBytes bytes,
/// "..." when there were more, quoted and with its control bytes escaped as
/// every message names what it is about, so that it stays one harmless line.
std::string shownValue(std::string_view value) {
  std::string shown = escapedName(value.substr(0, kShownValueBytes));
  if (value.size() > kShownValueBytes) shown += "...";
  return "\"" + shown + "\"";
}

/// The long option a word of the command line is: its name or its alias,
/// or for a number its name and '='; nullptr for none.
const OptionRow* findLongOption(std::string_view word) {
  for (const OptionRow& row : optionTable()) {
    if (!isLongOption(row)) continue;
    if (!row.alias.empty() && word == row.alias) return &row;
    if (!word.starts_with(row.name)) continue;
    const std::string_view after = word.substr(row.name.size());
    if (after.empty() || (row.kind == OptionKind::LongNumber && after[0] == '=')) return &row;
  }
  return nullptr;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  // Until "--", a word that begins with "--" is a long option of the table
  // or a mistake; after it every word goes to the option processor.
  bool longOptionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    const OptionRow* row = longOptionsEnded ? nullptr : findLongOption(word);
    if (row == nullptr) {
      if (longOptionsEnded || !word.starts_with("--")) {
        line.options.emplace_back(word);  // cut, and told so, as an option
      } else if (word == "--") {
        longOptionsEnded = true;
      } else if (line.error.empty()) {
        line.error = "jabberix: unknown option " + shownValue(word) + "; see jabberix --help";
      }
      continue;
    }
    const CommandLineChange change = std::get<CommandLineChange>(row->target);
    if (row->kind == OptionKind::LongSwitch) {
      change(line, 0);
      continue;
    }
    // The number follows '=' in the same word, or is the next word.
    std::optional<std::string_view> value;
    if (word.size() > row->name.size()) {
      value = word.substr(row->name.size() + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    }
    const NumberRange range = row->range;
    const std::optional<std::uint32_t> n = value ? parseDecimal(*value, range.largest) : std::nullopt;
    if (n && *n >= range.smallest) {
      change(line, *n);
    } else if (line.error.empty()) {
      const std::string name(row->name);
      const std::string expected =
          "a whole number from " + std::to_string(range.smallest) + " to " + std::to_string(range.largest);
      line.error = value ? "jabberix: bad " + name + " value " + shownValue(*value) + ": expected " + expected
                         : "jabberix: " + name + " needs a value: " + expected;
    }
  }
  return line;
}

}  // namespace jabberix
