// The option processor and option scripts, in whole runs.
//
// Input: up to three sections separated by "%%\n". The first holds the
// command-line arguments, one a line, taken apart as the program's command
// line is (so the long options of the option table, --utf8 and the budgets
// among them, set what they set); the second is the text of the option
// script S (reach it with /SCS, or load it with /FS); the
// third is standard input (a script read with /SC and an empty name, the
// sentences of /INPUT, and the keys at pauses). The files are a tree in
// memory, which also holds D/a.txt, a short text to load, and nothing else:
// any name, absolute or with "..", reaches only what is there.
//
// Invariants: the run ends with status 0 (nothing in the tree can make a
// source file vanish), standard error holds nothing but "jabberix: " lines
// (and the report of output cut off), its output keeps the layout of a run (banner,
// loading messages of the known kinds with rising announcement numbers,
// then the listing or the status block), every line end is CR LF, the
// store never holds more than 6000 phrases nor a phrase over 80 bytes or
// untrimmed, the bytes used are 81 a phrase, the number reading of every
// option value agrees with its definition, and every option that sets a
// value changes the Settings as the option table says and nothing else.
// The same run under --plain writes its babble or listing in plain lines,
// and on standard error every line begins "jabberix: ": the run's own lines
// and the messages of a problem, with status 1 after a mistake of the user's.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/option_table.h"
#include "driver/options.h"
#include "driver/program.h"
#include "fuzz_support.h"
#include "support/scripted_platform.h"
#include "support/text_checks.h"
#include "util/strings.h"
#include "util/utf8.h"

namespace jabberix::fuzz {
namespace {

/// Output beyond this is refused, so that a large line budget ends the run
/// early (with the output error) instead of slowing the fuzzer down.
constexpr std::size_t kOutputCap = 192u << 10;

std::vector<std::string> sections(std::string_view input) {
  std::vector<std::string> parts;
  while (parts.size() < 2) {
    std::size_t at = input.find("%%\n");
    if (at == std::string_view::npos) break;
    parts.emplace_back(input.substr(0, at));
    input.remove_prefix(at + 3);
  }
  parts.emplace_back(input);
  parts.resize(3);
  return parts;
}

/// The lines of text, each ended by either of the two bytes.
std::vector<std::string> linesOf(std::string_view text, char end1, char end2) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = findEither(text, end1, end2, start);
    if (stop == std::string_view::npos) stop = text.size();
    lines.emplace_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  return lines;
}

// Number reading as its definition states it, positions counted from 1.
struct Reading {
  std::uint32_t value;
  std::size_t failedAt;
};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Reading readInteger(std::string_view text) {
  const std::size_t length = text.size();
  auto at = [&](std::size_t pos) { return text[pos - 1]; };
  std::size_t pos = 1;
  while (pos <= length && at(pos) == ' ') ++pos;
  if (pos > length) return {0, pos};
  bool negative = false;
  if (at(pos) == '+' || at(pos) == '-') {
    negative = at(pos) == '-';
    if (++pos > length) return {0, pos};
  }
  std::uint64_t value = 0;
  if (at(pos) == '$') {
    if (++pos > length) return {0, pos};
    for (; pos <= length && hexValue(at(pos)) >= 0; ++pos) {
      if ((value << 4) > 0xFFFFFFFFu) return {0, pos};
      value = value * 16 + static_cast<std::uint64_t>(hexValue(at(pos)));
    }
  } else {
    for (; pos <= length && at(pos) >= '0' && at(pos) <= '9'; ++pos) {
      value = value * 10 + static_cast<std::uint64_t>(at(pos) - '0');
      if (value > 2147483647u) return {0, pos};
    }
  }
  if (pos <= length) return {0, pos};
  auto v = static_cast<std::uint32_t>(value);
  return {negative ? 0u - v : v, 0};
}

std::int16_t readNumber(std::string_view text) {
  std::string_view working = text.substr(0, 80);
  Reading r = readInteger(working);
  if (r.failedAt != 0) {
    working = working.substr(0, r.failedAt - 1);
    r = readInteger(working);
  }
  if (working.empty()) return 0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(r.value));
}

void checkNumberReading(std::string_view option) {
  const std::string upper = upperCase(option.substr(0, kTextBound));
  for (std::size_t skip : {0, 2, 3}) {
    std::string_view rest = std::string_view(upper).substr(std::min(skip, upper.size()));
    Reading expected = readInteger(rest);
    ParsedInteger got = parseInteger(rest);
    if (static_cast<std::uint32_t>(got.value) != expected.value || got.failedAt != expected.failedAt)
      violation("parseInteger departs from its definition",
                "'" + shown(rest) + "' gave " + std::to_string(got.value) + " failing at " +
                    std::to_string(got.failedAt) + ", expected " + std::to_string(expected.value) + " failing at " +
                    std::to_string(expected.failedAt));
    if (numberFromText(rest) != readNumber(rest))
      violation("numberFromText departs from its definition",
                "'" + shown(rest) + "' gave " + std::to_string(numberFromText(rest)) + ", expected " +
                    std::to_string(readNumber(rest)));
  }
}

/// The Settings after one option, by the option table: the row whose name
/// the option is (a switch) or begins with (an option with a value), the
/// longest such name, its value read by the definitions above; no change
/// where no row fits. Options that load or run a script are left to the
/// whole run (false).
bool settingsAfter(Settings& s, std::string_view option) {
  const std::string u = upperCase(option.substr(0, kTextBound));
  const OptionRow* match = nullptr;
  for (const OptionRow& row : optionTable()) {
    if (isLongOption(row)) continue;
    const bool fits = takesValue(row) ? u.starts_with(row.name) : u == row.name;
    if (fits && (match == nullptr || row.name.size() > match->name.size())) match = &row;
  }
  if (match == nullptr) return true;
  const std::string_view value = std::string_view(u).substr(match->name.size());
  if (match->kind == OptionKind::Number) {
    setNumber(s, *match, readNumber(value));
  } else if (match->kind == OptionKind::WholeNumber) {
    setNumber(s, *match, static_cast<std::int32_t>(readInteger(value).value));
  } else if (auto change = std::get_if<SettingsChange>(&match->target)) {
    (*change)(s);
  } else {
    return false;
  }
  return true;
}

std::string describe(const Settings& s) {
  return "MX " + std::to_string(s.maxColumn) + " MY " + std::to_string(s.lineBudget) + " PR " +
         std::to_string(s.pauseEvery) + " SP " + std::to_string(s.indentWidth) + " P " +
         std::to_string(s.paragraphChance) + " S " + std::to_string(s.preStirCount) + " C " +
         std::to_string(s.colourScheme) + " colours " + std::to_string(s.coloursOn) + " mode " +
         std::to_string(static_cast<int>(s.terminalMode)) + " R " + std::to_string(s.stripPunctuation) +
         " TEST " + std::to_string(s.testMode);
}

/// Each option that only sets a value, handled by processOption one after
/// another, changes the Settings as the option table says and nothing else.
void checkOptionTable(const std::vector<std::string>& options) {
  // One state for every input: only its Settings are used here.
  static ScriptedPlatform platform;
  static const auto state = [] {
    auto made = std::make_unique<ProgramState>(platform);
    initialiseDefaults(*made);
    return made;
  }();
  state->settings = Settings{};
  // What the options complain of is not looked at here: emptied for each
  // input, so that it does not grow from run to run.
  platform.errors.clear();
  for (const std::string& option : options) {
    Settings expected = state->settings;
    if (!settingsAfter(expected, option)) continue;
    processOption(*state, option);
    if (state->settings != expected)
      violation("an option changed the Settings against the option table",
                "'" + shown(option) + "': " + describe(state->settings) + ", expected " + describe(expected));
  }
  FUZZ_CHECK(platform.written().empty(), "setting a value writes nothing");
}

std::size_t countOf(std::string_view text, std::string_view word) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  std::size_t n = 0;
  for (std::size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) ++n;
  return n;
}

/// Lines ended by LF alone, without the spaces before each line end.
std::string plainLines(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") == 0) {
      while (!plain.empty() && plain.back() == ' ') plain.pop_back();
      plain += '\n';
      ++i;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

/// The files of a run, in memory: the script S and a short text to load.
void layOutFiles(ScriptedPlatform& platform, const std::string& script) {
  test_support::MemoryFileTree& files = platform.memoryFiles();
  files.file("D/a.txt",
             "The quick brown fox jumps over the lazy dog and keeps running far away from here.\r\n"
             "Mid-day at 5, then rest! Where to? Nowhere; home.\r\n");
  files.file("S", script);
}

/// Whether a line of standard error tells of a mistake of the user's: not
/// the notes of a full store's passed-over text, of cut lines or of a cut
/// argument, which leave the status 0. Each is known by how it ends, which
/// no name or text of a run can imitate: a name in a message is quoted.
bool tellsMistake(std::string_view line) {
  if (line.ends_with("; the text from here on is passed over") ||
      line.ends_with("; folding the text (fold -s -w 250) keeps all of it"))
    return false;
  // "NAME": cut to its first K bytes, of N
  constexpr std::string_view kCut = "\": cut to its first ";
  const std::size_t at = line.rfind(kCut);
  if (at == std::string_view::npos) return true;
  std::string_view rest = line.substr(at + kCut.size());
  const auto digits = [&rest] {
    std::size_t n = 0;
    while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') ++n;
    rest.remove_prefix(n);
    return n > 0;
  };
  if (!digits() || !rest.starts_with(" bytes, of ")) return true;
  rest.remove_prefix(std::string_view(" bytes, of ").size());
  return !(digits() && rest.empty());
}

/// Whether a line of standard error under --plain is the message of a
/// problem: "jabberix: ", a script's name and line number if any ("S:3: "),
/// then the message.
bool tellsProblem(std::string_view line, std::string_view message) {
  constexpr std::string_view kPrefix = "jabberix: ";
  // Standard error escapes the names in it; standard output, into a pipe,
  // did not.
  const std::string escaped = escapedName(message);
  if (!line.starts_with(kPrefix) || !line.ends_with(escaped)) return false;
  std::string_view position = line.substr(kPrefix.size(), line.size() - kPrefix.size() - escaped.size());
  if (position.empty()) return true;
  if (!position.ends_with(": ")) return false;
  position.remove_suffix(2);
  std::size_t digits = 0;
  while (digits < position.size() && position[position.size() - 1 - digits] >= '0' &&
         position[position.size() - 1 - digits] <= '9')
    ++digits;
  return digits > 0 && digits < position.size() && position[position.size() - 1 - digits] == ':';
}

/// The same run under --plain: where the normal run wrote no colour code and
/// made no pause, standard output is its babble (or listing) in plain lines,
/// the random draws being the same. Every line of standard error begins
/// with "jabberix: ": the normal run's lines, in their order, and among them
/// the messages of a problem, in theirs, but for a "File not found: " that a
/// more precise line says. A run that told of a mistake of the user's (a
/// line on standard error that tellsMistake(), or a script not found) ends
/// with status 1 instead of 0.
void checkPlainRun(const std::vector<std::string>& arguments, const std::string& script, const std::string& input,
                   std::uint32_t seed, const std::string& out, const RunOutput& run, int status,
                   const std::string& errors, const LongSettings& longSettings) {
  if (run.cut || findEither(out, '\x1b', '\x03') != std::string::npos ||
      out.find(kPrompt) != std::string::npos)
    return;
  ScriptedPlatform platform(seed, input);
  layOutFiles(platform, script);
  platform.failWritesAfter = kOutputCap;
  const int plainStatus = runProgram(platform, arguments, NotionalHeap::kDefaultSize, true, longSettings);
  const std::string& plain = platform.written();
  std::vector<std::string> problems;
  for (const std::string& m : run.messages)
    if (!m.starts_with("Parsing: ") && !m.starts_with("Source File #")) problems.push_back(m);
  const std::vector<std::string> told = test_support::splitLines(errors);
  bool mistake = std::any_of(problems.begin(), problems.end(),
                             [](const std::string& m) { return m.starts_with("File not found: "); });
  for (const std::string& line : told)
    if (tellsMistake(line)) mistake = true;
  const int expectedStatus = status == 0 && mistake ? 1 : status;
  if (plainStatus != expectedStatus)
    violation("--plain: the exit status is not the run's, or 1 after a mistake", std::to_string(plainStatus));
  std::string expected;
  if (run.listing) {
    for (std::size_t slot = 0; slot < run.phrases.size(); ++slot)
      expected += std::to_string(slot + 1) + ": (0) " + run.phrases[slot] + "\r\n";
  } else if (run.statusBlock) {
    expected = run.babble;
  }
  if (plain != plainLines(expected)) violation("--plain is not the babble in plain lines", shown(plain, 2000));
  std::size_t nextTold = 0, nextProblem = 0;
  for (const std::string& line : test_support::splitLines(platform.errors)) {
    if (!line.starts_with("jabberix: "))
      violation("--plain: a line on standard error without \"jabberix: \"", shown(line));
    if (nextTold < told.size() && line == told[nextTold]) {
      ++nextTold;
      continue;
    }
    while (nextProblem < problems.size() && !tellsProblem(line, problems[nextProblem]) &&
           problems[nextProblem].starts_with("File not found: "))
      ++nextProblem;
    if (nextProblem == problems.size() || !tellsProblem(line, problems[nextProblem]))
      violation("--plain: a line on standard error that the run did not write", shown(platform.errors));
    ++nextProblem;
  }
  if (nextTold != told.size())
    violation("--plain: a line of the run's standard error is missing", shown(platform.errors));
  for (; nextProblem < problems.size(); ++nextProblem)
    if (!problems[nextProblem].starts_with("File not found: "))
      violation("--plain: the messages of a problem are not on standard error", shown(platform.errors));
}

}  // namespace
}  // namespace jabberix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jabberix;
  using namespace jabberix::fuzz;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts = sections(input);
  // A script that names itself twice runs 2^16 times before the nesting
  // limit stops it: a sound but slow run that says nothing new.
  if (countOf(parts[1], "/sc") > 1) return -1;

  std::vector<std::string> words = linesOf(parts[0], '\n', '\n');
  for (std::string& a : words) std::erase(a, '\r');
  std::vector<const char*> argv = {"jabberix"};
  for (const std::string& w : words) argv.push_back(w.c_str());
  const CommandLine commandLine = parseCommandLine(static_cast<int>(argv.size()), argv.data());
  // A mistake of the command line is one line and stops the run there.
  if (!commandLine.error.empty()) {
    FUZZ_CHECK(commandLine.error.starts_with("jabberix: ") && commandLine.error.find('\n') == std::string::npos,
               "a mistake of the command line is one line");
    return 0;
  }
  const std::vector<std::string>& arguments = commandLine.options;
  const LongSettings& longSettings = commandLine.settings;
  for (const std::string& a : arguments) checkNumberReading(a);
  std::vector<std::string> scriptLines = linesOf(parts[1], '\r', '\n');
  for (std::string& line : scriptLines) {
    line.resize(std::min<std::size_t>(line.size(), 80));
    checkNumberReading(line);
  }
  checkOptionTable(arguments);
  checkOptionTable(scriptLines);

  ScriptedPlatform platform(static_cast<std::uint32_t>(size) * 2654435761u, parts[2]);
  layOutFiles(platform, parts[1]);
  platform.failWritesAfter = kOutputCap;
  const int status = runProgram(platform, arguments, NotionalHeap::kDefaultSize, false, longSettings);
  const std::string& out = platform.written();

  // Complaints about the options may come first; the report of output cut
  // off by the cap last.
  const std::string errors = withoutComplaints(platform.errors);
  const bool capped = status == 2 && errors.starts_with("I/O error: write standard output");
  if (!(status == 0 || capped))
    violation("the run ended with status " + std::to_string(status), shown(platform.errors + out.substr(0, 2000)));
  if (!capped && !errors.empty()) violation("the run wrote to standard error", shown(platform.errors));
  if (!lineEndsPaired(out, capped)) violation("a lone CR or LF in the output", shown(out, 4000));

  RunOutput run = parseRunOutput(out, capped);
  if (!(run.listing || run.statusBlock || run.cut)) violation("the run neither listed nor babbled", shown(out, 4000));
  for (const std::string& m : run.messages)
    if (m == "Out of memory. ") violation("out of memory with the whole heap", shown(out, 4000));
  if (run.listing) {
    FUZZ_CHECK(run.phrases.size() <= 6000, "more than 6000 phrases");
    FUZZ_CHECK(run.phrases.size() >= 2 && run.phrases[0] == kBuiltIn1 && run.phrases[1] == kBuiltIn2,
               "the built-in phrases lead the store");
    for (const std::string& p : run.phrases)
      if (!isStoredForm(p)) violation("a stored phrase not in its stored form", shown(p));
    if (!run.cut && run.listingPauses != run.phrases.size() / 20)
      violation("a listing pause missing or extra", std::to_string(run.listingPauses));
  }
  if (run.statusBlock) {
    FUZZ_CHECK(run.phraseCount >= 2 && run.phraseCount <= 6000, "phrase count within 2..6000");
    FUZZ_CHECK(run.bytesUsed == 81 * run.phraseCount, "81 bytes used a phrase");
    checkBabbleTail(run);
  }
  if (run.statusBlock && !run.cut && longSettings.budgetUnit != BudgetUnit::Lines) {
    const char* units[] = {"Lines", "Words", "Sentences", "Paragraphs"};
    FUZZ_CHECK(run.budgetUnit == units[static_cast<int>(longSettings.budgetUnit)], "the status block names the budget");
    FUZZ_CHECK(run.linesToGo == longSettings.budget, "the status block's budget is the command line's");
  }
  if (longSettings.utf8 && run.statusBlock && !run.cut && test_support::wellFormedUtf8(parts[1]) && test_support::wellFormedUtf8(parts[2]) &&
      findEither(run.babble, '\x1b', '\x03') == std::string::npos)
    FUZZ_CHECK(test_support::wellFormedUtf8(run.babble), "--utf8 on well-formed UTF-8 writes well-formed UTF-8");
  checkPlainRun(arguments, parts[1], parts[2], static_cast<std::uint32_t>(size) * 2654435761u, out, run, status,
                platform.errors, longSettings);
  return 0;
}
