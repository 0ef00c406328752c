#include "driver/options.h"

#include <memory>
#include <string>

#include "store/source_files.h"
#include "store/standard_input.h"
#include "platform/file_names.h"
#include "util/strings.h"

namespace jabberix {

namespace {

bool startsWith(std::string_view u, std::string_view prefix) { return u.substr(0, prefix.size()) == prefix; }

/// The option after its first k bytes.
std::string_view rest(std::string_view u, std::size_t k) { return u.size() <= k ? std::string_view{} : u.substr(k); }

/// True when the text is a number as parseInteger() reads one, only too
/// large for it: spaces, a sign, '$' and digits of its kind, nothing else.
bool numberTooLarge(std::string_view text) {
  text = text.substr(std::min(text.find_first_not_of(' '), text.size()));
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  bool hex = !text.empty() && text[0] == '$';
  if (hex) text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text) {
    bool digit = (c >= '0' && c <= '9') || (hex && ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')));
    if (!digit) return false;
  }
  return true;
}

/// A complaint when the value of a number option is not the number it is
/// taken as: `used` is the value the setting gets.
void checkNumber(ProgramState& state, std::string_view option, std::size_t k, std::int32_t used, bool sixteenBits) {
  const std::string upper = upperCase(rest(option, k));
  const std::string value = quotedName(rest(option, k));
  std::string why;
  const ParsedInteger parsed = parseInteger(upper);
  if (upper.empty()) {
    why = "no number given";
  } else if (parsed.failedAt != 0) {
    why = value + (numberTooLarge(upper) ? " is out of range" : " is not a whole number");
  } else if (sixteenBits && (parsed.value < -32768 || parsed.value > 65535)) {
    why = value + " does not fit in 16 bits";
  } else {
    return;
  }
  state.messages.complain(quotedName(option) + ": " + why + "; " + std::to_string(used) + " is used");
}

/// A number option of 16 bits: the number at the front of the value.
std::uint16_t number(ProgramState& state, std::string_view option, std::string_view u, std::size_t k) {
  const std::int16_t value = numberFromText(rest(u, k));
  checkNumber(state, option, k, value, true);
  return static_cast<std::uint16_t>(value);
}

void writeQuotedName(Messages& messages, std::string_view message, std::string_view name) {
  messages.problem(std::string(message) + "\"" + std::string(name) + "\"");
}

/// An option that no row takes. Words of a script that do not begin with
/// '/' are its comments and pass without a word.
void ignored(ProgramState& state, std::string_view option) {
  if (state.messages.inScript() && (option.empty() || option[0] != '/')) return;
  state.messages.complain(quotedName(option) + ": ignored; see jabberix --help");
}

}  // namespace

void processOption(ProgramState& state, std::string_view option) {
  option = option.substr(0, kTextBound);
  const std::string upper = upperCase(option);
  const std::string_view u = upper;
  Settings& s = state.settings;

  if (startsWith(u, "/F")) {
    loadFileSet(state.load, rest(u, 2));
  } else if (u == "/TEST") {
    s.testMode = true;
  } else if (u == "/INPUT") {
    loadStandardInput(state.load);
  } else if (u == "/R") {
    s.stripPunctuation = true;
  } else if (u == "/A") {
    s.coloursOn = true;
  } else if (u == "/NA") {
    s.coloursOn = false;
  } else if (u == "/A1") {
    s.terminalMode = TerminalMode::AnsiSequences;
    s.coloursOn = true;
  } else if (u == "/A2") {
    s.terminalMode = TerminalMode::ControlCodePairs;
    s.coloursOn = true;
  } else if (u == "/C1") {
    s.colourScheme = 1;
  } else if (u == "/C2") {
    s.colourScheme = 2;
  } else if (startsWith(u, "/PR")) {
    s.pauseEvery = number(state, option, u, 3);
  } else if (startsWith(u, "/P")) {
    s.paragraphChance = number(state, option, u, 2);
  } else if (startsWith(u, "/SC")) {
    runOptionScript(state, rest(u, 3));
  } else if (startsWith(u, "/SP")) {
    s.indentWidth = static_cast<std::int16_t>(number(state, option, u, 3));
  } else if (startsWith(u, "/S")) {
    s.preStirCount = static_cast<std::int16_t>(number(state, option, u, 2));
  } else if (startsWith(u, "/MY")) {
    s.lineBudget = parseInteger(rest(u, 3)).value;
    checkNumber(state, option, 3, s.lineBudget, false);
  } else if (startsWith(u, "/MX")) {
    s.maxColumn = number(state, option, u, 3);
  } else {
    ignored(state, option);
  }
}

void runOptionScript(ProgramState& state, std::string_view name) {
  if (state.openScripts >= kMaxOpenScripts) {
    writeQuotedName(state.messages, "Too many nested scripts: ", name);
    return;
  }
  if (state.scriptOpenings >= kMaxScriptOpenings) {
    writeQuotedName(state.messages, "Too many option scripts: ", name);
    return;
  }
  int searchError = 0;
  if (int error = state.platform.fileOpenError(name, &searchError); error != 0) {
    writeQuotedName(state.messages, "File not found: ", name);
    // A directory on the way that cannot be listed hides a name written in
    // another case: the script may be there, and the user is told why it
    // was not found, as for a pattern.
    if (searchError != 0)
      state.messages.complain("cannot search the directory of " + quotedName(name) + ": " +
                              fileProblemText(searchError));
    else if (!isMissing(error))
      state.messages.complain("cannot open " + quotedName(name) + ": " + fileProblemText(error));
    return;
  }
  // The empty name reads from standard input, which is shared and stays open.
  std::unique_ptr<TextReader> owned;
  TextReader* script = &state.platform.standardInput();
  if (!name.empty()) {
    owned = state.platform.openTextFile(name);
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
    std::string line = script->readLine(kScriptLineLength);
    state.messages.scriptLine();
    processOption(state, line);
  } while (!script->atEnd());
  if (owned) owned->close();
}

}  // namespace jabberix
