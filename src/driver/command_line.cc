#include "driver/command_line.h"

#include <string_view>

#include "driver/option_table.h"
#include "util/messages.h"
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

/// The long option a word of the command line is: its name, or for a
/// number its name and '='; nullptr for none.
const OptionRow* findLongOption(std::string_view word) {
  for (const OptionRow& row : optionTable()) {
    if (!isLongOption(row) || !word.starts_with(row.name)) continue;
    const std::string_view after = word.substr(row.name.size());
    if (after.empty() || (row.kind == OptionKind::LongNumber && after[0] == '=')) return &row;
  }
  return nullptr;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    const OptionRow* row = findLongOption(word);
    if (row == nullptr) {
      line.options.emplace_back(word.substr(0, kTextBound));
    } else if (auto flag = std::get_if<bool CommandLine::*>(&row->target)) {
      line.**flag = true;
    } else if (auto number = std::get_if<std::optional<std::uint32_t> CommandLine::*>(&row->target)) {
      // The value follows '=' in the same word, or is the next word.
      std::optional<std::string_view> value;
      if (word.size() > row->name.size()) {
        value = word.substr(row->name.size() + 1);
      } else if (i + 1 < argc) {
        value = argv[++i];
      }
      const std::optional<std::uint32_t> n = value ? parseDecimal(*value, 0xFFFFFFFFu) : std::nullopt;
      if (n) {
        line.**number = n;
      } else if (line.error.empty()) {
        const std::string name(row->name);
        line.error = value ? "jabberix: bad " + name + " value " + shownValue(*value) +
                                 ": expected a whole number from 0 to 4294967295"
                           : "jabberix: " + name + " needs a value: a whole number from 0 to 4294967295";
      }
    }
  }
  return line;
}

}  // namespace jabberix
