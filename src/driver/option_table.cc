/*
 * Ties the name of an option to the setting, action or command-line field it changes, and looks up
 * rows and number fields for the callers. An upper-cased word goes to findOption; the caller then
 * runs the function in the row's target, or hands the number it has read to setNumber. The row's
 * kind and the type of its target have to agree, because setNumber and defaultValue look at the
 * target alone. The table is constant, so what an option changes lives in the Settings,
 * CommandLine or ProgramState passed in.
 */
#include "driver/option_table.h"

#include "driver/options.h"
#include "driver/program_state.h"
#include "store/source_files.h"
#include "store/standard_input.h"

namespace jabberix {

namespace {

using Kind = OptionKind;

/// The numbers of --words, --sentences and --paragraphs.
constexpr NumberRange kBudgetRange{1, 2147483647u};

/// A budget of the command line: the last one given holds.
void setBudget(CommandLine& c, BudgetUnit unit, std::uint32_t n) {
  // Unit and number are written together, so a later budget option replaces both: "--words 50
  // --sentences 3" leaves 3 sentences and no trace of the 50.
  c.settings.budgetUnit = unit;
  // The upper end of kBudgetRange is the largest 32-bit signed number, so a number within that
  // range keeps its value in the cast.
  c.settings.budget = static_cast<std::int32_t>(n);
}

// Help lines are kept to 79 columns with the 15 the usage puts before them.
constexpr OptionRow kOptions[] = {
    {"/F", Kind::Name, [](ProgramState& s, std::string_view pattern) { loadFileSet(s.load, pattern); }, "pattern",
     "load every text file the pattern matches: '*' and '?' in its\n"
     "last part, letters in any case; quote it for the shell"},
    {"/INPUT", Kind::Switch, [](ProgramState& s, std::string_view) { loadStandardInput(s.load); }, "",
     "load the sentences (ended by . ; ! or ?) of standard input"},
    {"/SC", Kind::Name, [](ProgramState& s, std::string_view name) { runOptionScript(s, name); }, "file",
     "run an option script; /SC alone reads one from standard input"},
    {"/R", Kind::Switch, [](Settings& s) { s.stripPunctuation = true; }, "",
     "keep only letters and spaces of the files loaded after it\n"
     "(default off)"},
    {"/MX", Kind::Number, &Settings::maxColumn, "n", "the wrapping column (default 75)"},
    {"/MY", Kind::WholeNumber, &Settings::lineBudget, "n",
     "lines to write; the last sentence is finished (default 20);\n"
     "the whole value must be a number, else it counts as 0"},
    {"/SP", Kind::Number, &Settings::indentWidth, "n", "spaces that begin every line, at most 80 (default 0)"},
    {"/P", Kind::Number, &Settings::paragraphChance, "n",
     "paragraph odds: a sentence starts a new paragraph one time\n"
     "in n; 0 or 1: every sentence (default 5)"},
    {"/PR", Kind::Number, &Settings::pauseEvery, "n",
     "pause for a key every n lines; Esc or Q ends the babble\n"
     "(default 0: never)"},
    {"/S", Kind::Number, &Settings::preStirCount, "n", "extra stirring steps of the random source (default 0)"},
    {"/A", Kind::Switch, [](Settings& s) { s.coloursOn = true; }, "", "colour codes on / off (default off)"},
    {"/NA", Kind::Switch, [](Settings& s) { s.coloursOn = false; }, "", ""},
    {"/A1", Kind::Switch,
     [](Settings& s) {
       // The mode outlasts the colours: a later /NA clears coloursOn alone, and /A after that
       // brings colours back in the mode chosen here.
       s.terminalMode = TerminalMode::AnsiSequences;
       s.coloursOn = true;
     },
     "", "colour codes as ANSI escape sequences (the default), and on"},
    {"/A2", Kind::Switch,
     [](Settings& s) {
       s.terminalMode = TerminalMode::ControlCodePairs;
       s.coloursOn = true;
     },
     "", "colour codes as the byte 3 and a digit, and on"},
    {"/C1", Kind::Switch, [](Settings& s) { s.colourScheme = 1; }, "",
     "the babble in bold yellow / bold cyan (default /C1)"},
    {"/C2", Kind::Switch, [](Settings& s) { s.colourScheme = 2; }, "", ""},
    {"/TEST", Kind::Switch, [](Settings& s) { s.testMode = true; }, "",
     "list the stored phrases instead of babbling, pausing after every\n"
     "20th; Esc or Q ends the listing there"},
    {"--seed", Kind::LongNumber, [](CommandLine& c, std::uint32_t n) { c.seed = n; }, "N",
     "a reproducible run: the same N, options, files and input give\n"
     "the same bytes; N from 0 to 4294967295 (also --seed=N)",
     {0, 4294967295u}},
    {"--plain", Kind::LongSwitch, [](CommandLine& c, std::uint32_t) { c.plain = true; }, "",
     "the babble (or the listing) alone, for a pipeline: no banner,\n"
     "loading messages or status block, no colours, no pauses, lines\n"
     "ending in LF without trailing spaces; the messages of a\n"
     "problem go to standard error, each line begun \"jabberix: \""},
    {"--utf8", Kind::LongSwitch, [](CommandLine& c, std::uint32_t) { c.settings.utf8 = true; }, "",
     "the text is UTF-8: lines wrap at display columns, /R keeps\n"
     "the letters of every script, a sentence's first letter is\n"
     "upper-cased, no cut falls inside a character (default off)"},
    {"--words", Kind::LongNumber,
     [](CommandLine& c, std::uint32_t n) { setBudget(c, BudgetUnit::Words, n); }, "N",
     "in place of /MY: end with the sentence that writes the Nth\n"
     "word; N from 1 to 2147483647 (also --words=N)",
     kBudgetRange},
    {"--sentences", Kind::LongNumber,
     [](CommandLine& c, std::uint32_t n) { setBudget(c, BudgetUnit::Sentences, n); }, "N",
     "in place of /MY: write N sentences (also --sentences=N)", kBudgetRange},
    {"--paragraphs", Kind::LongNumber,
     [](CommandLine& c, std::uint32_t n) { setBudget(c, BudgetUnit::Paragraphs, n); }, "N",
     "in place of /MY: write N paragraphs (also --paragraphs=N);\n"
     "the last of --words, --sentences and --paragraphs holds",
     kBudgetRange},
    {"--help", Kind::LongSwitch, [](CommandLine& c, std::uint32_t) { c.help = true; }, "",
     "print this summary and exit", {}, "-h"},
    {"--version", Kind::LongSwitch, [](CommandLine& c, std::uint32_t) { c.version = true; }, "",
     "print the version and exit"},
};

}  // namespace

// The span points at a constant array of static lifetime, so it and pointers to its rows stay
// valid for the whole run.
std::span<const OptionRow> optionTable() { return kOptions; }

// Several names can begin one word, and the longest wins whatever the order of the rows: "/PR24"
// begins with both "/P" and "/PR" and is /PR with 24, not /P with "R24". The word must be
// upper-cased already, as the comparison is exact.
const OptionRow* findOption(std::string_view upper) {
  const OptionRow* found = nullptr;
  for (const OptionRow& row : kOptions) {
    // A long option is no match here, so "--seed" as a line of a script comes back as nullptr.
    if (isLongOption(row)) continue;
    // A switch must be the whole word, so "/TESTING" and "/TEST " match nothing, while "/MX30 "
    // still finds /MX and leaves "30 " as its value.
    const bool matches = takesValue(row) ? upper.starts_with(row.name) : upper == row.name;
    if (matches && (found == nullptr || row.name.size() > found->name.size())) found = &row;
  }
  return found;
}

// Reads the field from a freshly made Settings, so the answer follows the initialisers there and
// not the current run. In "defaults.**field" the inner star gives the member pointer held in the
// variant, and ".*" applies it.
std::optional<std::int32_t> defaultValue(const OptionRow& row) {
  const Settings defaults;
  if (auto field = std::get_if<std::uint16_t Settings::*>(&row.target)) return defaults.**field;
  if (auto field = std::get_if<std::int16_t Settings::*>(&row.target)) return defaults.**field;
  if (auto field = std::get_if<std::int32_t Settings::*>(&row.target)) return defaults.**field;
  // Rows whose target is a function have no single field to read.
  return std::nullopt;
}

// The cast to the field's width keeps the low bits, so the same n can end up differently by row:
// -1 becomes 65535 in the unsigned maxColumn and stays -1 in the 32-bit lineBudget. A row whose
// target is a function changes nothing.
void setNumber(Settings& settings, const OptionRow& row, std::int32_t n) {
  if (auto field = std::get_if<std::uint16_t Settings::*>(&row.target))
    settings.**field = static_cast<std::uint16_t>(n);
  else if (auto field16 = std::get_if<std::int16_t Settings::*>(&row.target))
    settings.**field16 = static_cast<std::int16_t>(n);
  else if (auto field32 = std::get_if<std::int32_t Settings::*>(&row.target))
    settings.**field32 = n;
}

}  // namespace jabberix
