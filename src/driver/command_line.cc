#include "driver/command_line.h"

#include <string_view>

#include "util/messages.h"
#include "util/strings.h"

namespace jabberix {

namespace {

/// A decimal number 0..4294967295 and nothing else. Leading zeros are part
/// of a decimal number, so their count does not matter, only the value.
std::optional<std::uint32_t> parseSeed(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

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

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    if (word == "--help") {
      line.help = true;
    } else if (word == "--plain") {
      line.plain = true;
    } else if (word == "--version") {
      line.version = true;
    } else if (word == "--seed" || word.substr(0, 7) == "--seed=") {
      std::optional<std::string_view> value;
      if (word.size() > 6) {
        value = word.substr(7);
      } else if (i + 1 < argc) {
        value = argv[++i];
      }
      std::optional<std::uint32_t> seed = value ? parseSeed(*value) : std::nullopt;
      if (!seed) {
        if (line.error.empty())
          line.error = value ? "jabberix: bad --seed value " + shownValue(*value) +
                                   ": expected a whole number from 0 to 4294967295"
                             : "jabberix: --seed needs a value: a whole number from 0 to 4294967295";
      } else {
        line.seed = seed;
      }
    } else {
      line.options.emplace_back(word.substr(0, kTextBound));
    }
  }
  return line;
}

}  // namespace jabberix
