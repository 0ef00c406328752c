#include "driver/options.h"

#include <algorithm>
#include <memory>
#include <string>

#include "driver/option_table.h"
#include "platform/file_names.h"
#include "util/strings.h"
#include "util/utf8.h"

namespace jabberix {

namespace {

/// The option after its first k bytes.
std::string_view rest(std::string_view u, std::size_t k) { return u.size() <= k ? std::string_view{} : u.substr(k); }

/// True for a decimal -2147483648, leading spaces and zeros aside: a
/// number that 32 bits hold, but that the grammar does not take (it reads
/// the digits before the sign, and they do not fit).
bool isSmallestInteger(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  if (!text.starts_with('-')) return false;
  text.remove_prefix(1);
  text.remove_prefix(std::min(text.find_first_not_of('0'), text.size()));
  return text == "2147483648";
}

/// A complaint when the value of a number option (its first k bytes are the
/// name; `upper` is the rest, upper-cased) is not the number it is taken as:
/// `used` is the value the setting gets.
void checkNumber(ProgramState& state, std::string_view option, std::size_t k, std::string_view upper,
                 std::int32_t used, bool sixteenBits) {
  const std::string value = quotedName(rest(option, k));
  std::string why;
  const ParsedInteger parsed = parseInteger(upper);
  if (upper.empty()) {
    why = "no number given";
  } else if (parsed.failedAt != 0 && isSmallestInteger(upper)) {
    why = value + " is below -2147483647, the smallest number taken";
  } else if (parsed.failedAt != 0) {
    why = value + (parsed.outOfRange ? " is out of range" : " is not a whole number");
  } else if (sixteenBits && (parsed.value < -32768 || parsed.value > 65535)) {
    why = value + " does not fit in 16 bits";
  } else {
    return;
  }
  state.messages.mistake(quotedName(option) + ": " + why + "; " + std::to_string(used) + " is used");
}

void writeQuotedName(Messages& messages, std::string_view message, std::string_view name) {
  messages.problem(std::string(message) + "\"" + std::string(name) + "\"");
}

/// A word that is no option of the table. Words of a script that do not
/// begin with '/' are its comments and pass without a word.
void ignored(ProgramState& state, std::string_view option) {
  if (state.messages.inScript() && (option.empty() || option[0] != '/')) return;
  state.messages.mistake(quotedName(option) + ": ignored; see jabberix --help");
}

}  // namespace

void processOption(ProgramState& state, std::string_view option) {
  if (option.size() > kTextBound) {
    // With --utf8 the cut falls before the character that would cross it.
    const std::string whole = std::to_string(option.size());
    const std::size_t kept = state.settings.utf8 ? utf8CutLength(option, kTextBound) : kTextBound;
    option = option.substr(0, kept);
    state.messages.complain(quotedName(option) + ": cut to its first " + std::to_string(kept) + " bytes, of " +
                            whole);
  }
  const std::string upper = upperCase(option);
  const OptionRow* row = findOption(upper);
  if (row == nullptr) {
    ignored(state, option);
    return;
  }
  const std::size_t k = row->name.size();
  const std::string_view value = rest(upper, k);
  if (row->kind == OptionKind::Number) {
    const std::int16_t n = numberFromText(value);
    checkNumber(state, option, k, value, n, true);
    setNumber(state.settings, *row, n);
  } else if (row->kind == OptionKind::WholeNumber) {
    const std::int32_t n = parseInteger(value).value;
    checkNumber(state, option, k, value, n, false);
    setNumber(state.settings, *row, n);
  } else if (auto change = std::get_if<SettingsChange>(&row->target)) {
    (*change)(state.settings);
  } else if (auto action = std::get_if<OptionAction>(&row->target)) {
    // A file name or pattern as typed: the file the user named is found
    // first, and the messages show the name upper-cased.
    (*action)(state, rest(option, k));
  }
}

void runOptionScript(ProgramState& state, std::string_view typed) {
  const std::string name = upperCase(typed);  // as the messages show it
  if (state.openScripts >= kMaxOpenScripts) {
    writeQuotedName(state.messages, "Too many nested scripts: ", name);
    return;
  }
  if (state.scriptOpenings >= kMaxScriptOpenings) {
    writeQuotedName(state.messages, "Too many option scripts: ", name);
    return;
  }
  // The empty name reads from standard input, which is shared and stays
  // open. A file is opened once, and what it is learnt from the open file.
  std::unique_ptr<TextReader> owned;
  TextReader* script = &state.platform.standardInput();
  if (!name.empty()) {
    int error = 0;
    int searchError = 0;
    owned = openNamedFile(state.platform.fileTree(), typed, error, &searchError);
    if (owned == nullptr) {
      // A directory on the way that cannot be listed hides a name written in
      // another case: the script may be there, and the user is told why it
      // was not found, as for a pattern.
      std::string why;
      if (searchError != 0)
        why = "cannot search the directory of " + quotedName(name) + ": " + fileProblemText(searchError);
      else if (!isMissing(error))
        why = "cannot open " + quotedName(name) + ": " + fileProblemText(error);
      state.messages.unopenedFile("File not found: \"" + std::string(name) + "\"", why);
      return;
    }
    script = owned.get();
  }
  ++state.scriptOpenings;
  ++state.openScripts;
  state.messages.enterScript(name);
  struct Closing {
    ProgramState& state;
    ~Closing() {
      --state.openScripts;
      state.messages.leaveScript();
    }
  } closing{state};
  do {
    // A UTF-8 line is read with room for a character that crosses the
    // bound, and cut before it.
    std::string line = script->readLine(state.settings.utf8 ? kScriptLineLength + 3 : kScriptLineLength);
    if (state.settings.utf8) line.resize(utf8CutLength(line, kScriptLineLength));
    state.messages.scriptLine();
    processOption(state, line);
  } while (!script->atEnd());
  if (owned) owned->close();
}

}  // namespace jabberix
