#include "driver/options.h"

#include <memory>
#include <string>

#include "store/source_files.h"
#include "store/standard_input.h"
#include "util/file_exists.h"
#include "util/strings.h"

namespace jabberix {

namespace {

bool startsWith(std::string_view u, std::string_view prefix) { return u.substr(0, prefix.size()) == prefix; }

/// The option after its first k bytes.
std::string_view rest(std::string_view u, std::size_t k) { return u.size() <= k ? std::string_view{} : u.substr(k); }

std::uint16_t number(std::string_view u, std::size_t k) {
  return static_cast<std::uint16_t>(numberFromText(rest(u, k)));
}

void writeQuotedName(Output& out, std::string_view message, std::string_view name) {
  out.write(message);
  out.put('"');
  out.write(name);
  out.put('"');
  out.lineEnd();
}

}  // namespace

void processOption(ProgramState& state, std::string_view option) {
  const std::string upper = upperCase(option.substr(0, kTextBound));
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
    s.pauseEvery = number(u, 3);
  } else if (startsWith(u, "/P")) {
    s.paragraphChance = number(u, 2);
  } else if (startsWith(u, "/SC")) {
    runOptionScript(state, rest(u, 3));
  } else if (startsWith(u, "/SP")) {
    s.indentWidth = static_cast<std::int16_t>(number(u, 3));
  } else if (startsWith(u, "/S")) {
    s.preStirCount = static_cast<std::int16_t>(number(u, 2));
  } else if (startsWith(u, "/MY")) {
    s.lineBudget = parseInteger(rest(u, 3)).value;
  } else if (startsWith(u, "/MX")) {
    s.maxColumn = number(u, 3);
  }
}

void runOptionScript(ProgramState& state, std::string_view name) {
  Output& out = state.platform.output();
  if (state.openScripts >= kMaxOpenScripts) {
    writeQuotedName(out, "Too many nested scripts: ", name);
    return;
  }
  if (state.scriptOpenings >= kMaxScriptOpenings) {
    writeQuotedName(out, "Too many option scripts: ", name);
    return;
  }
  if (!fileExists(state.platform, name)) {
    writeQuotedName(out, "File not found: ", name);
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
  struct Closing {
    unsigned& open;
    ~Closing() { --open; }
  } closing{state.openScripts};
  do {
    std::string line = script->readLine(80);
    processOption(state, line);
  } while (!script->atEnd());
  if (owned) owned->close();
}

}  // namespace jabberix
