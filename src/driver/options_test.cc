/*
 * Checks option handling from single words up to nested scripts, mostly by comparing the whole
 * Settings, the text written and the stored phrases with what is expected. The Options helper
 * joins a scripted platform to a ProgramState with its defaults set, and passes words straight to
 * processOption; two tests go through runProgram instead, to see that a run carries on after
 * refused or missing scripts. Script tests share a fixture that works inside a temporary
 * directory, so names need no path. The last tests fix the bounds on scripts open at once and
 * opened in one run.
 */
#include "driver/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/option_table.h"
#include "driver/program.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"
#include "support/text_checks.h"

namespace jabberix {
namespace {

using test_support::countOf;
using test_support::InDirectory;
using test_support::TempDir;

/// Every field, for comparisons that name what differs.
std::string describe(const Settings& s) {
  // A field that is not printed here would change unseen in the tests that compare through this
  // text, so a new field of Settings needs its place in it.
  std::ostringstream out;
  out << "maxColumn=" << s.maxColumn << " lineBudget=" << s.lineBudget << " pauseEvery=" << s.pauseEvery
      << " indentWidth=" << s.indentWidth << " paragraphChance=" << s.paragraphChance
      << " preStirCount=" << s.preStirCount << " colourScheme=" << int{s.colourScheme}
      << " coloursOn=" << s.coloursOn << " terminalMode=" << static_cast<int>(s.terminalMode)
      << " stripPunctuation=" << s.stripPunctuation << " testMode=" << s.testMode << " utf8=" << s.utf8
      << " budgetUnit=" << static_cast<int>(s.budgetUnit) << " budget=" << s.budget;
  return out.str();
}

/// A run's state right after its defaults, options handled in-process.
struct Options {
  // The state is built on the platform, so the platform member must stay declared before it;
  // members are initialised in the order of declaration, whatever the order written here.
  explicit Options(std::string standardInput = "") : platform(0, std::move(standardInput)), state(platform) {
    initialiseDefaults(state);
  }
  // All the words act on the same state, so later ones see what earlier ones left, and a second
  // call goes on from there.
  void handle(const std::vector<std::string>& options) {
    for (const std::string& option : options) processOption(state, option);
  }
  std::string written() { return platform.written(); }
  // Slots count from 1, and the first two hold the built-in phrases; loaded phrases therefore
  // begin at slot 3.
  std::vector<std::string> phrasesAfterBuiltIns() const {
    std::vector<std::string> all;
    for (std::uint16_t slot = 3; slot <= state.store.count(); ++slot) all.emplace_back(state.store.text(slot));
    return all;
  }

  ScriptedPlatform platform;
  ProgramState state;
};

std::string lowerCased(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return text;
}

// Alternates over the upper-case letters only; slashes, digits and lower-case letters do not move
// the flag. "/TEST" becomes "/tEsT" and "/Fnotes.TXT" becomes "/fnotes.TxT".
std::string mixedCased(std::string text) {
  bool lower = true;
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') {
      if (lower) c = static_cast<char>(c + 32);
      lower = !lower;
    }
  }
  return text;
}

// The first form is the option as given, so the table tests pass it in upper case to cover all
// three.
std::vector<std::string> inEveryCase(const std::string& option) {
  return {option, lowerCased(option), mixedCased(option)};
}

/// Settings that differ from the defaults wherever an option could leave a
/// field alone, so that "unchanged" can be seen.
Settings startingPoint() {
  // The numbers are distinct and none is 0, so a write to the wrong field shows up, and so does a
  // value that falls back to 0.
  Settings s;
  s.maxColumn = 11;
  s.lineBudget = 12;
  s.pauseEvery = 13;
  s.indentWidth = 14;
  s.paragraphChance = 15;
  s.preStirCount = 16;
  s.colourScheme = 2;
  s.terminalMode = TerminalMode::ControlCodePairs;
  return s;
}

// Each row is run in three letter cases against a copy of the same start. The last one shows the
// 16-bit wrap: 70000 - 65536 = 4464 for /MX, while /MY keeps all 32 bits.
TEST(ProcessOption, EverySettingRowInAnyLetterCase) {
  struct Row {
    std::string option;
    std::function<void(Settings&)> before;  // what the run had
    std::function<void(Settings&)> effect;  // what the option changes
  };
  // Enough as the step before when startingPoint already differs from what the option sets.
  auto nothing = [](Settings&) {};
  const Row rows[] = {
      {"/TEST", nothing, [](Settings& s) { s.testMode = true; }},
      {"/R", nothing, [](Settings& s) { s.stripPunctuation = true; }},
      {"/A", nothing, [](Settings& s) { s.coloursOn = true; }},
      {"/NA", [](Settings& s) { s.coloursOn = true; }, [](Settings& s) { s.coloursOn = false; }},
      {"/A1", nothing,
       [](Settings& s) {
         s.terminalMode = TerminalMode::AnsiSequences;
         s.coloursOn = true;
       }},
      {"/A2", [](Settings& s) { s.terminalMode = TerminalMode::AnsiSequences; },
       [](Settings& s) {
         // The starting point is in this mode already, so the row first switches to ANSI
         // sequences; otherwise a missing write would pass.
         s.terminalMode = TerminalMode::ControlCodePairs;
         s.coloursOn = true;
       }},
      {"/C1", nothing, [](Settings& s) { s.colourScheme = 1; }},
      {"/C2", [](Settings& s) { s.colourScheme = 1; }, [](Settings& s) { s.colourScheme = 2; }},
      {"/P42", nothing, [](Settings& s) { s.paragraphChance = 42; }},
      {"/S7", nothing, [](Settings& s) { s.preStirCount = 7; }},
      {"/PR24", nothing, [](Settings& s) { s.pauseEvery = 24; }},
      {"/SP4", nothing, [](Settings& s) { s.indentWidth = 4; }},
      {"/MY70000", nothing, [](Settings& s) { s.lineBudget = 70000; }},
      {"/MX70000", nothing, [](Settings& s) { s.maxColumn = 4464; }},
  };
  // Every row of the option table that sets a value has a case here.
  std::set<std::string_view> tested;
  // Needs options in upper case that the table knows, since findOption compares exactly and its
  // result is used without a test for nullptr. The views refer to names in the table, which
  // outlives the set.
  for (const Row& row : rows) tested.insert(findOption(row.option)->name);
  for (const OptionRow& row : optionTable()) {
    // Rows that load a source or run a script are left out by their target, not their kind: /INPUT
    // is a switch by kind but an action by target.
    if (!isLongOption(row) && !std::holds_alternative<OptionAction>(row.target)) {
      EXPECT_TRUE(tested.count(row.name)) << row.name << " has no case";
    }
  }

  for (const Row& row : rows) {
    for (const std::string& option : inEveryCase(row.option)) {
      Options run;
      run.state.settings = startingPoint();
      row.before(run.state.settings);
      // Copied after the step before and ahead of the option, so the two states may differ only by
      // the effect.
      Settings expected = run.state.settings;
      row.effect(expected);
      run.handle({option});
      EXPECT_EQ(describe(run.state.settings), describe(expected)) << option;
      // /MX70000 makes checkNumber report a mistake, so the empty text expected here also says
      // that such a report does not show in written().
      EXPECT_EQ(run.written(), "") << option;
    }
  }
}

// Each case changes one field of startingPoint, and the comparison covers the others too. "$"
// begins a hexadecimal number, so "/MY$10" is 16 and "/MY$FFFFFFFF", with all 32 bits set, is -1.
// "0x" is no such prefix: "/PR0x10" stops after the 0.
TEST(ProcessOption, NumbersAndTheirEdges) {
  struct Case {
    std::string option;
    std::function<void(Settings&)> effect;
  };
  const Case cases[] = {
      // Alone: the number of an empty rest is 0.
      {"/P", [](Settings& s) { s.paragraphChance = 0; }},
      {"/PR", [](Settings& s) { s.pauseEvery = 0; }},
      {"/SP", [](Settings& s) { s.indentWidth = 0; }},
      {"/MX", [](Settings& s) { s.maxColumn = 0; }},
      {"/S", [](Settings& s) { s.preStirCount = 0; }},
      {"/MY", [](Settings& s) { s.lineBudget = 0; }},
      // A rest that does not begin with a number.
      {"/SX", [](Settings& s) { s.preStirCount = 0; }},
      {"/PX", [](Settings& s) { s.paragraphChance = 0; }},
      // The longest name that begins the option is the option.
      {"/PRX", [](Settings& s) { s.pauseEvery = 0; }},
      {"/SPX", [](Settings& s) { s.indentWidth = 0; }},
      // numberFromText keeps the front number; /MY wants the whole rest.
      {"/MX60abc", [](Settings& s) { s.maxColumn = 60; }},
      {"/MY60abc", [](Settings& s) { s.lineBudget = 0; }},
      {"/MX30 ", [](Settings& s) { s.maxColumn = 30; }},
      {"/MY30 ", [](Settings& s) { s.lineBudget = 0; }},
      {"/MY 30", [](Settings& s) { s.lineBudget = 30; }},
      {"/MY$10", [](Settings& s) { s.lineBudget = 16; }},
      {"/MY-5", [](Settings& s) { s.lineBudget = -5; }},
      {"/MY$FFFFFFFF", [](Settings& s) { s.lineBudget = -1; }},
      {"/MY2147483647", [](Settings& s) { s.lineBudget = 2147483647; }},
      {"/MY2147483648", [](Settings& s) { s.lineBudget = 0; }},
      {"/MX$ff", [](Settings& s) { s.maxColumn = 255; }},
      {"/MX-1", [](Settings& s) { s.maxColumn = 65535; }},  // read as unsigned
      {"/SP-3", [](Settings& s) { s.indentWidth = -3; }},
      {"/S-2", [](Settings& s) { s.preStirCount = -2; }},
      {"/P+8", [](Settings& s) { s.paragraphChance = 8; }},
      {"/PR0x10", [](Settings& s) { s.pauseEvery = 0; }},
  };
  for (const Case& c : cases) {
    Options run;
    run.state.settings = startingPoint();
    Settings expected = run.state.settings;
    c.effect(expected);
    run.handle({c.option});
    // The quotes make the trailing space in cases such as "/MX30 " visible in a failure.
    EXPECT_EQ(describe(run.state.settings), describe(expected)) << "'" << c.option << "'";
  }
}

TEST(ProcessOption, OrderOfOptionsDecides) {
  Options run;
  run.handle({"/A2", "/NA"});
  EXPECT_FALSE(run.state.settings.coloursOn);
  EXPECT_EQ(run.state.settings.terminalMode, TerminalMode::ControlCodePairs);
  run.handle({"/A"});
  EXPECT_TRUE(run.state.settings.coloursOn);
  EXPECT_EQ(run.state.settings.terminalMode, TerminalMode::ControlCodePairs);
  // Read as /S, either of the last two would reset preStirCount to 0, as "CNO-SUCH.SCR" and "P3"
  // begin with no number. The missing script does not stop the options after it.
  run.handle({"/MX10", "/MX20", "/S5", "/SCNO-SUCH.SCR", "/SP3"});
  EXPECT_EQ(run.state.settings.maxColumn, 20);
  EXPECT_EQ(run.state.settings.preStirCount, 5);  // neither /SC nor /SP touch it
  EXPECT_EQ(run.state.settings.indentWidth, 3);
}

// The words come close to real options: a space before or after, a letter too many, a digit with
// no row, or a long option that findOption passes over. Outside a script each one is reported as a
// mistake, and written() is still expected to be empty.
TEST(ProcessOption, WordsThatAreNoOptionAreIgnoredSilently) {
  Options run("standard input stays unread\r\n");
  const std::string before = describe(run.state.settings);
  run.handle({"", "hello", "TEST", "/", "/X", "/B", "/Q9", "/TESTING", "/TEST ", "/A ", "/NA ", "/A3", "/C3",
              "/C", "/R ", "/INPUT ", "/INPUTS", "-v", "--seed", " /TEST", "/ TEST", "\\TEST"});
  EXPECT_EQ(describe(run.state.settings), before);
  EXPECT_EQ(run.written(), "");
  EXPECT_EQ(run.state.store.count(), 2);
  // Reading the first line intact shows that "/INPUT " and "/INPUTS" took nothing from standard
  // input.
  EXPECT_EQ(run.platform.standardInput().readLine(255), "standard input stays unread");
}

// The file on disk is in lower case and the pattern is not, so the match has to ignore case, while
// the message shows the pattern upper-cased.
TEST(ProcessOption, SourcesInAnyLetterCase) {
  TempDir tmp;
  tmp.file("notes.txt", "Noted here.\r\n");
  InDirectory inside(tmp.path());
  for (const std::string& option : inEveryCase("/Fnotes.TXT")) {
    Options run;
    run.handle({option});
    EXPECT_EQ(run.written(), "Parsing: NOTES.TXT\r\n") << option;
    EXPECT_EQ(run.phrasesAfterBuiltIns(), std::vector<std::string>{"Noted here."}) << option;
  }
  for (const std::string& option : inEveryCase("/INPUT")) {
    Options run("One sentence. And a tail");
    run.handle({option});
    // The tail has no end mark and is not stored. The full stop is dropped here, whereas the
    // phrase from the file above keeps its own.
    EXPECT_EQ(run.phrasesAfterBuiltIns(), std::vector<std::string>{"One sentence"}) << option;
    // Standard input counts as one source file.
    EXPECT_EQ(run.state.sourceFileCount, 1) << option;
  }
}

class OptionScripts : public ::testing::Test {
 protected:
  // Uses tmp, so tmp must stay declared before inside; destruction runs in reverse, and inside is
  // gone before the directory it refers to.
  OptionScripts() : inside(tmp.path()) {}
  TempDir tmp;
  InDirectory inside;
};

// "/MY", 75 zeros and "12" make exactly 80 characters, hence 12 lines. " /TEST" does not begin
// with '/' and passes as a comment, "/A " is no switch because of its space, and "/MX30 " still
// gives 30.
TEST_F(OptionScripts, LinesAreCutToEightyAndNotTrimmed) {
  tmp.file("opts.scr",
           "/MY" + std::string(75, '0') + "123\r\n"          // 81 characters: the 3 is cut off
           "/F" + std::string(75, 'p') + "xyz" + "TAIL\r\n"  // so is TAIL
           " /TEST\r\n"
           "/MX30 \r\n"
           "/A \r\n"
           "/sp" + std::string(100, ' ') + "\r\n");
  Options run;
  run.handle({"/scOPTS.scr"});
  Settings expected;
  expected.lineBudget = 12;
  expected.maxColumn = 30;
  // The 77 blanks left of the /SP line after the cut read as 0.
  expected.indentWidth = 0;
  EXPECT_EQ(describe(run.state.settings), describe(expected));
  // "/F", 75 letters and "xyz" fill the 80 characters, so the message ends in XYZ without TAIL.
  EXPECT_EQ(run.written(), "Parsing: " + std::string(75, 'P') + "XYZ\r\n");
}

// The reading loop tests for the end only after a line, so an empty file still hands one empty
// word to processOption; inside a script that passes without a complaint.
TEST_F(OptionScripts, EmptyScriptYieldsOneEmptyLine) {
  tmp.file("empty.scr", "");
  Options run;
  const std::string before = describe(run.state.settings);
  run.handle({"/SCEMPTY.SCR"});
  EXPECT_EQ(describe(run.state.settings), before);
  EXPECT_EQ(run.written(), "");
}

// The inner script runs to its end before the outer one reads its next line, and its settings stay
// in force afterwards: /R from inner.scr strips two.txt and then three.txt, but not one.txt, which
// was loaded earlier. /MX50 comes last and replaces the 40.
TEST_F(OptionScripts, NestedScriptTakesEffectAtItsNamingLine) {
  for (const char* name : {"one.txt", "two.txt", "three.txt"}) tmp.file(name, "Well-read 1st.\r\n");
  tmp.file("Outer.Scr", "/FONE*\r\n/SCINNER.SCR\r\n/FTHREE*\r\n/MX50\r\n");
  tmp.file("inner.scr", "/MX40\n/R\n/FTWO*\n");
  Options run;
  run.handle({"/SCOUTER.SCR"});
  EXPECT_EQ(run.written(), "Parsing: ONE*\r\nParsing: TWO*\r\nParsing: THREE*\r\n");
  EXPECT_EQ(run.phrasesAfterBuiltIns(), (std::vector<std::string>{"Well-read 1st.", "Well read st", "Well read st"}));
  EXPECT_EQ(run.state.settings.maxColumn, 50);
  EXPECT_EQ(run.state.openScripts, 0u);
}

// The script and /INPUT read from the same reader. After "/INPUT" the text up to the end is
// sentences, so "Tail" and "/MX99" are one unfinished sentence that is not stored, and maxColumn
// stays 40.
TEST_F(OptionScripts, EmptyNameReadsTheScriptFromStandardInput) {
  Options run("/MX40\r\n/test\r\n/INPUT\r\nFirst sentence. Second one. Tail\r\n/MX99\r\n");
  run.handle({"/SC"});
  EXPECT_EQ(run.state.settings.maxColumn, 40);
  EXPECT_TRUE(run.state.settings.testMode);
  // /INPUT took the rest of standard input as sentences.
  EXPECT_EQ(run.phrasesAfterBuiltIns(), (std::vector<std::string>{"First sentence", "Second one"}));
  EXPECT_TRUE(run.platform.standardInput().atEnd());
  EXPECT_EQ(run.written(), "");
  // Once standard input is used up, /SC reads one empty line from it.
  run.handle({"/sc"});
  EXPECT_EQ(run.written(), "");
}

// A script that cannot be found, named on the command line or inside another script, writes its
// line and the run continues with status 0. With /TEST the run lists the two built-in phrases,
// which gives fixed text to compare after the messages.
TEST_F(OptionScripts, MissingScriptIsReportedAndTheRunGoesOn) {
  tmp.file("outer.scr", "/SCgone.scr\r\n/MX33\r\n");
  ScriptedPlatform platform;
  const int status = runProgram(platform, {"/SCno-such.scr", "/scOUTER.SCR", "/TEST"});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(platform.written(), std::string(kBanner) +
                                    "\r\n"
                                    "File not found: \"NO-SUCH.SCR\"\r\n"
                                    "File not found: \"GONE.SCR\"\r\n"
                                    "1: (0) Daro, blab, this is simply the sample phrase for Jabberix\r\n"
                                    "2: (0) Jabberix is the bumbling, babbling sibling to Brisk-Blurbs\r\n");
}

TEST_F(OptionScripts, AtMostSixteenOpenAtOnce) {
  // S1 names S2, ..., S16 names S17: the 17th is not opened although it is
  // there; each level then goes on with its own next line.
  for (int n = 1; n <= 17; ++n) {
    // Each script names the next one first and its own pattern second, so the patterns are reached
    // only as the levels close, from 16 down to 1. The /MY17 in the last script shows in
    // lineBudget whether it was read.
    tmp.file("s" + std::to_string(n) + ".scr",
             n == 17 ? "/MY17\r\n" : "/SCS" + std::to_string(n + 1) + ".SCR\r\n/FLEVEL" + std::to_string(n) + "\r\n");
  }
  Options run;
  run.handle({"/SCS1.SCR"});
  std::string expected = "Too many nested scripts: \"S17.SCR\"\r\n";
  for (int n = 16; n >= 1; --n) expected += "Parsing: LEVEL" + std::to_string(n) + "\r\n";
  EXPECT_EQ(run.written(), expected);
  // Still the default, as S17 was refused.
  EXPECT_EQ(run.state.settings.lineBudget, 20);
  EXPECT_EQ(run.state.openScripts, 0u);

  // Starting one level lower, S17 is the 16th and is read.
  run.handle({"/SCS2.SCR"});
  EXPECT_EQ(run.state.settings.lineBudget, 17);
}

// SELF.SCR is opened 16 times. The innermost one writes the two refusals, then the 15 levels above
// it each go on to their second line, which makes 15 reports of the missing script.
TEST_F(OptionScripts, SelfNamingScriptEnds) {
  // At the 16th level both lines are refused before any existence test;
  // below it the missing script is reported on every level.
  tmp.file("self.scr", "/SCSELF.SCR\n/SCNOPE.SCR\n");
  Options run;
  run.handle({"/SCSELF.SCR"});
  std::string expected = "Too many nested scripts: \"SELF.SCR\"\r\nToo many nested scripts: \"NOPE.SCR\"\r\n";
  for (int level = 15; level >= 1; --level) expected += "File not found: \"NOPE.SCR\"\r\n";
  EXPECT_EQ(run.written(), expected);
  EXPECT_EQ(run.state.openScripts, 0u);
}

TEST_F(OptionScripts, AtMost4096OpenedInOneRun) {
  // The list opens itself and then the leaf 4095 times, which is the whole
  // budget: from there on every script is refused before the existence
  // test, one that is not there included, and the lines between go on.
  tmp.file("leaf.scr", "/MY7\r\n");
  std::string list;
  // With the list itself, 1 + 4095 = 4096 openings.
  for (int n = 1; n <= 4095; ++n) list += "/SCLEAF.SCR\r\n";
  // /MY8 replaces the 7 that the leaf set, and /MX50 stands between refusals, so both show that
  // ordinary lines still work. Only the list is open at this point, so the refusals come from the
  // count of openings and not from the depth.
  list += "/MY8\r\n/SCleaf.scr\r\n/MX50\r\n/SCGONE.SCR\r\n/SCLIST.SCR\r\n";
  tmp.file("list.scr", list);
  Options run;
  run.handle({"/SCLIST.SCR"});
  EXPECT_EQ(run.written(),
            "Too many option scripts: \"LEAF.SCR\"\r\n"
            "Too many option scripts: \"GONE.SCR\"\r\n"
            "Too many option scripts: \"LIST.SCR\"\r\n");
  EXPECT_EQ(run.state.settings.lineBudget, 8);
  EXPECT_EQ(run.state.settings.maxColumn, 50);
  // Refused scripts are not counted, so the total stops at the bound.
  EXPECT_EQ(run.state.scriptOpenings, 4096u);
  EXPECT_EQ(run.state.openScripts, 0u);
}

TEST_F(OptionScripts, AScriptThatNamesItselfThreeTimesEndsAfterTheBudget) {
  // Without a bound on the openings this opens 3^15 scripts and writes
  // tens of millions of refusals.
  tmp.file("three.opt", "/SCthree.opt\n/SCthree.opt\n/SCthree.opt\n");
  ScriptedPlatform platform;
  EXPECT_EQ(runProgram(platform, {"/SCTHREE.OPT", "/TEST"}), 0);
  const std::string out = platform.written();
  // Each of the 4096 opened scripts has three lines: 4095 of them opened a
  // script, every other one was refused.
  const std::size_t nested = countOf(out, "Too many nested scripts: \"THREE.OPT\"\r\n");
  // The depth is tested before the count of openings, so a line at the 16th level is refused as
  // nested even once the budget is spent; lines at lower levels then get this message.
  const std::size_t budget = countOf(out, "Too many option scripts: \"THREE.OPT\"\r\n");
  EXPECT_GT(nested, 0u);
  EXPECT_GT(budget, 0u);
  // The first opening comes from the command line and the other 4095 from lines of the script:
  // 12288 lines - 4095 = 8193 refusals. Only the sum is fixed here, not how it splits between the
  // two messages.
  EXPECT_EQ(nested + budget, 3u * 4096u - 4095u);
  // The listing still follows the refusals, so the run was not ended by them.
  EXPECT_NE(out.find("2: (0) Jabberix is the bumbling"), std::string::npos);
}

}  // namespace
}  // namespace jabberix
