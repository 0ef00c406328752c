// The documentation is held to the program: every example command of the
// README, of the manual page and of the usage summary is run, and the
// README's sample output must be what its command writes, byte for byte.
//
// Each example runs in a fresh folder that holds a copy of examples/ and a
// notes/ folder of two text files, with no controlling terminal and with
// standard input at its end, so that a pause goes on at once. The
// `jabberix` on its PATH is the built program with --seed 1 put in front
// of the example's own arguments (a --seed of the example's own comes later
// and wins), so every run is reproducible.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "driver/command_line.h"
#include "driver/option_table.h"
#include "support/child_process.h"
#include "support/text_checks.h"

namespace jabberix {
namespace {

using test_support::splitLines;

namespace fs = std::filesystem;

const fs::path kSourceDir = JABBERIX_SOURCE_DIR;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct Example {
  std::string where;                    ///< the document and line, for messages
  std::string command;                  ///< one shell command line
  std::optional<std::string> expected;  ///< its exact standard output, if shown
};

/// The README's examples: every line of a "```sh example" block that is
/// neither empty nor a comment. A "```text output" block holds the exact
/// output of the last example command before it.
std::vector<Example> readmeExamples() {
  const std::vector<std::string> lines = splitLines(readFile(kSourceDir / "README.md"));
  std::vector<Example> examples;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "```sh example") {
      for (++i; i < lines.size() && lines[i] != "```"; ++i) {
        if (lines[i].empty() || lines[i][0] == '#') continue;
        examples.push_back({"README.md:" + std::to_string(i + 1), lines[i], std::nullopt});
      }
    } else if (lines[i] == "```text output") {
      std::string output;
      for (++i; i < lines.size() && lines[i] != "```"; ++i) output += lines[i] + "\n";
      if (examples.empty()) {
        ADD_FAILURE() << "README.md:" << i << ": an output block before any example";
      } else {
        examples.back().expected = output;
      }
    }
  }
  return examples;
}

/// Undoes the few roff escapes that the manual page's examples use.
std::string unescapeRoff(const std::string& line) {
  static const std::pair<std::string_view, std::string_view> kEscapes[] = {
      {"\\-", "-"}, {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\e", "\\"}, {"\\&", ""}};
  std::string plain;
  for (std::size_t i = 0; i < line.size();) {
    bool replaced = false;
    for (const auto& [escape, text] : kEscapes) {
      if (line.compare(i, escape.size(), escape) == 0) {
        plain += text;
        i += escape.size();
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    if (line[i] == '\\') ADD_FAILURE() << "an escape the docs test does not know in: " << line;
    plain += line[i++];
  }
  return plain;
}

/// The manual page's examples: the "$ " lines of the .EX blocks under
/// EXAMPLES.
std::vector<Example> manExamples() {
  const std::vector<std::string> lines = splitLines(readFile(kSourceDir / "man/jabberix.1"));
  std::vector<Example> examples;
  bool inSection = false;
  bool inExample = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.rfind(".SH", 0) == 0) inSection = line == ".SH EXAMPLES";
    if (!inSection) continue;
    if (line == ".EX") inExample = true;
    if (line == ".EE") inExample = false;
    if (inExample && line.rfind("$ ", 0) == 0)
      examples.push_back({"man/jabberix.1:" + std::to_string(i + 1), unescapeRoff(line.substr(2)), std::nullopt});
  }
  return examples;
}

/// The usage summary's examples: the indented lines after "Examples:".
std::vector<Example> usageExamples() {
  const std::vector<std::string> lines = splitLines(usageText());
  std::vector<Example> examples;
  bool inExamples = false;
  for (const std::string& line : lines) {
    if (line == "Examples:") inExamples = true;
    else if (inExamples && line.rfind("  ", 0) == 0) examples.push_back({"--help", line.substr(2), std::nullopt});
    else inExamples = false;
  }
  return examples;
}

using test_support::BinaryRun;
using test_support::enterDirectory;

/// A fresh folder to run examples in, removed again at the end.
class ExampleFolder {
 public:
  ExampleFolder() {
    std::string pattern = (fs::temp_directory_path() / "jabberix-docs-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::create_directories(work() / "notes");
    fs::create_directories(root_ / "bin");
    fs::copy(kSourceDir / "examples", work() / "examples", fs::copy_options::recursive);
    // Two notes whose names differ in case from the patterns that find them.
    fs::copy_file(kSourceDir / "examples" / "sample.txt", work() / "notes" / "monday.txt");
    fs::copy_file(kSourceDir / "examples" / "sample.txt", work() / "notes" / "Tuesday.TXT");
    const fs::path wrapper = root_ / "bin" / "jabberix";
    writeFile(wrapper, "#!/bin/sh\nexec " + shellQuoted(JABBERIX_BINARY) + " --seed 1 \"$@\"\n");
    fs::permissions(wrapper, fs::perms::owner_all);
  }
  ~ExampleFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  ExampleFolder(const ExampleFolder&) = delete;
  ExampleFolder& operator=(const ExampleFolder&) = delete;

  fs::path work() const { return root_ / "work"; }

  /// Runs one command line with sh in the work folder, the wrapper first on
  /// the PATH.
  BinaryRun run(const std::string& command) const {
    writeFile(root_ / "command.sh", command + "\n");
    const std::string work = this->work().string();
    const char* inherited = std::getenv("PATH");
    const std::string path = (root_ / "bin").string() + ":" + (inherited != nullptr ? inherited : "/usr/bin:/bin");
    test_support::ChildProcess shell(
        {(root_ / "command.sh").string()},
        [&] {
          enterDirectory(work);
          setenv("PATH", path.c_str(), 1);
        },
        "/bin/sh");
    const int wait = shell.wait();
    BinaryRun result;
    if (WIFEXITED(wait)) result.status = WEXITSTATUS(wait);
    result.out = shell.out();
    result.err = shell.err();
    return result;
  }

 private:
  fs::path root_;
};

void runExamples(const std::vector<Example>& examples) {
  for (const Example& example : examples) {
    SCOPED_TRACE(example.where + ": " + example.command);
    ExampleFolder folder;
    const BinaryRun result = folder.run(example.command);
    EXPECT_EQ(result.status, 0) << "standard error: " << result.err;
    EXPECT_FALSE(result.out.empty());
    // Nothing to complain of: a pattern that matched no file, say, would be
    // named on standard error.
    EXPECT_EQ(result.err, "");
    // Where the program's own output is shown, every file named was found
    // and loaded.
    const bool piped = example.command.find(" | ", example.command.rfind("jabberix")) != std::string::npos;
    if (!piped && example.command.find("/F") != std::string::npos) {
      EXPECT_NE(result.out.find("Source File #"), std::string::npos) << result.out;
      EXPECT_EQ(result.out.find("File not found"), std::string::npos) << result.out;
    }
    if (example.expected) {
      EXPECT_EQ(result.out, *example.expected)
          << "the README's sample output is stale: tools/update-readme-sample pastes the new one";
    }
  }
}

TEST(DocsExamples, EveryReadmeExampleRunsAndTheSampleOutputIsExact) {
  const std::vector<Example> examples = readmeExamples();
  ASSERT_GE(examples.size(), 10u);
  int withOutput = 0;
  for (const Example& example : examples) withOutput += example.expected ? 1 : 0;
  EXPECT_EQ(withOutput, 1);
  runExamples(examples);
}

TEST(DocsExamples, EveryManualPageExampleRuns) {
  const std::vector<Example> examples = manExamples();
  ASSERT_GE(examples.size(), 5u);
  runExamples(examples);
}

TEST(DocsExamples, TheUsageSummaryHasThreeExamplesThatRun) {
  const std::vector<Example> examples = usageExamples();
  ASSERT_EQ(examples.size(), 3u);
  runExamples(examples);
}

TEST(DocsUsage, HelpAndVersionPrintWithoutABannerAndExitZero) {
  ExampleFolder folder;
  const std::string binary = shellQuoted(JABBERIX_BINARY);

  const BinaryRun help = folder.run(binary + " --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, usageText());
  EXPECT_EQ(help.out.rfind("Usage: jabberix", 0), 0u);
  for (const std::string& line : splitLines(help.out)) EXPECT_LE(line.size(), 79u) << line;

  const BinaryRun version = folder.run(binary + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "jabberix " JABBERIX_VERSION "\n");

  // --help wins over the options around it, and no run starts.
  EXPECT_EQ(folder.run(binary + " /MY5 --help /TEST").out, usageText());

  const BinaryRun full = folder.run(binary + " --help >/dev/full");
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.err.rfind("I/O error: write standard output: ", 0), 0u) << full.err;
}

/// The part of a text from the line that starts with `start` up to the next
/// line that starts with `next`.
std::string paragraphOf(const std::string& text, const std::string& start, const std::string& next) {
  const std::size_t at = text.find("\n" + start);
  if (at == std::string::npos) return {};
  const std::size_t end = text.find("\n" + next, at + 1);
  return text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

/// A name as roff writes it: every '-' escaped.
std::string roffName(std::string_view name) {
  std::string text;
  for (char c : name) text += c == '-' ? std::string("\\-") : std::string(1, c);
  return text;
}

/// The first line of a row's tagged paragraph in the manual page:
/// ".B /TEST", ".BI /MX n", ".BI \-\-seed " N\fR, " \-\-seed= N".
std::string manEntry(const OptionRow& row) {
  const std::string name = roffName(row.name);
  const std::string value(row.value);
  if (!takesValue(row)) return ".B " + name;
  if (isLongOption(row)) return ".BI " + name + " \" " + value + "\\fR, \" " + name + "= " + value;
  return ".BI " + name + " " + value;
}

/// The start of a row's line in the README's options table, after "| `":
/// "/MX`", "--seed N`".
std::string readmeKey(const OptionRow& row) {
  return std::string(row.name) + (isLongOption(row) && takesValue(row) ? " " + std::string(row.value) : "") + "`";
}

TEST(DocsOptions, EveryOptionAndEveryDefaultIsDocumentedEverywhere) {
  const std::string usage = "\n" + usageText();
  const std::string man = readFile(kSourceDir / "man/jabberix.1");
  const std::string readme = readFile(kSourceDir / "README.md");

  for (const OptionRow& row : optionTable()) {
    const std::string option(row.name);
    SCOPED_TRACE(option);
    // The usage summary: an option line of its own (or shared, as "/A  /NA").
    const std::string alias = row.alias.empty() ? "" : std::string(row.alias) + ", ";
    const bool inUsage = usage.find("\n  " + alias + option + "<") != std::string::npos ||
                         usage.find("\n  " + alias + option + " ") != std::string::npos ||
                         usage.find("  " + option + "  ") != std::string::npos;
    EXPECT_TRUE(inUsage) << "not in the usage summary";
    // The manual page: a tagged paragraph under OPTIONS.
    const std::string manParagraph = paragraphOf(man, ".TP\n" + manEntry(row) + "\n", ".TP");
    EXPECT_FALSE(manParagraph.empty()) << "no entry " << manEntry(row) << " in the manual page";
    // The README: a row of the options table.
    const std::string readmeRow = paragraphOf(readme, "| `" + readmeKey(row), "|");
    EXPECT_FALSE(readmeRow.empty()) << "no row in the README's table";
    // The other name, where there is one: in both.
    if (!row.alias.empty()) {
      EXPECT_NE(manParagraph.find(roffName(row.alias)), std::string::npos) << manParagraph;
      EXPECT_NE(readmeRow.find("`" + std::string(row.alias) + "`"), std::string::npos) << readmeRow;
    }

    if (const std::optional<std::int32_t> defaultValue = jabberix::defaultValue(row)) {
      const std::string value = std::to_string(*defaultValue);
      const std::string usageEntry = paragraphOf(usage, "  " + option + "<", "  /");
      EXPECT_NE(usageEntry.find("(default " + value), std::string::npos) << usageEntry;
      EXPECT_NE(manParagraph.find("Default: " + value + "."), std::string::npos) << manParagraph;
      EXPECT_NE(readmeRow.find("| " + value + " |"), std::string::npos) << readmeRow;
    }
  }
}

// The documents name no option that the program does not have.
TEST(DocsOptions, BothDocumentsSayWhatABudgetOfNoLinesWritesUnderPlain) {
  // The babble of no lines is the empty line after the status block, and
  // --plain keeps it.
  EXPECT_EQ(test_support::runBinary({"--plain", "/MY0"}).out, "\n");
  const std::string readme = readFile(kSourceDir / "README.md");
  const std::string man = readFile(kSourceDir / "man/jabberix.1");
  EXPECT_NE(readme.find("0 or less: none (with `--plain` that is one empty line)"), std::string::npos);
  EXPECT_NE(man.find("0 or less writes the status block and no babble; with\n.B \\-\\-plain\nthat is one empty line."),
            std::string::npos);
}

TEST(DocsOptions, NoDocumentNamesAnOptionTheProgramLacks) {
  std::set<std::string> manEntries, readmeKeys;
  for (const OptionRow& row : optionTable()) {
    manEntries.insert(manEntry(row));
    readmeKeys.insert(readmeKey(row));
  }
  // The tagged paragraphs under OPTIONS in the manual page.
  bool inOptions = false;
  const std::vector<std::string> manLines = splitLines(readFile(kSourceDir / "man/jabberix.1"));
  for (std::size_t i = 0; i + 1 < manLines.size(); ++i) {
    if (manLines[i].rfind(".SH", 0) == 0) inOptions = manLines[i] == ".SH OPTIONS";
    if (inOptions && manLines[i] == ".TP") {
      EXPECT_TRUE(manEntries.count(manLines[i + 1])) << "man/jabberix.1:" << i + 2 << ": " << manLines[i + 1];
    }
  }
  // The rows of the README's options table, from its head to its end.
  const std::vector<std::string> readmeLines = splitLines(readFile(kSourceDir / "README.md"));
  std::size_t at = 0;
  while (at < readmeLines.size() && readmeLines[at] != "| Option | Value | Default | Meaning |") ++at;
  ASSERT_LT(at, readmeLines.size()) << "the README has no options table";
  int rows = 0;
  for (at += 2; at < readmeLines.size() && readmeLines[at].rfind("| `", 0) == 0; ++at, ++rows) {
    const std::string& line = readmeLines[at];
    const std::string key = line.substr(3, line.find('`', 3) - 3 + 1);
    EXPECT_TRUE(readmeKeys.count(key)) << "README.md:" << at + 1 << ": " << line;
  }
  EXPECT_EQ(rows, static_cast<int>(optionTable().size()));
}

/// Whether the shell finds the command; a test that needs a tool the machine
/// lacks is skipped, saying which package brings it.
bool installed(const ExampleFolder& folder, const std::string& command) {
  return folder.run("command -v " + command + " >/dev/null").status == 0;
}

TEST(DocsManualPage, GroffRendersItWithoutAWarning) {
  ExampleFolder folder;
  if (!installed(folder, "groff")) GTEST_SKIP() << "groff is not installed (Debian's groff-base)";
  const BinaryRun groff = folder.run("groff -man -ww -z " + shellQuoted((kSourceDir / "man/jabberix.1").string()));
  EXPECT_EQ(groff.status, 0) << groff.err;
  EXPECT_EQ(groff.err, "");
}

TEST(DocsManualPage, ManShowsItWithoutAWarning) {
  ExampleFolder folder;
  if (!installed(folder, "man")) GTEST_SKIP() << "man is not installed (Debian's man-db)";
  const BinaryRun man = folder.run("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " +
                                   shellQuoted((kSourceDir / "man/jabberix.1").string()));
  EXPECT_EQ(man.status, 0) << man.err;
  EXPECT_EQ(man.err, "");
  EXPECT_NE(man.out.find("EXIT STATUS"), std::string::npos);
}

// The version is written once, in the build; the documents that name it
// must agree (the README's sample output is compared whole above).
TEST(DocsVersion, EveryDocumentNamesTheBuiltVersion) {
  std::string title;
  for (const std::string& line : splitLines(readFile(kSourceDir / "man/jabberix.1")))
    if (line.rfind(".TH ", 0) == 0) title = line;
  EXPECT_NE(title.find(" \"Jabberix " JABBERIX_VERSION "\" "), std::string::npos) << title;
  // The package's change log: its newest entry is this version.
  const std::string newest = splitLines(readFile(kSourceDir / "debian/changelog")).at(0);
  EXPECT_EQ(newest.rfind("jabberix (" JABBERIX_VERSION ") ", 0), 0u) << newest;
}

// tools/setup installs the packages that the README lists for an
// installation by hand: the same packages, the build's first. The README
// names clang's runtimes for Debian 12; the script picks them by clang's
// version.
TEST(DocsBuild, ReadmeListsWhatSetupInstalls) {
  const std::string command = "sudo apt-get update && sudo apt-get install ";
  std::vector<std::string> readme;
  int lines = 0;
  for (const std::string& line : splitLines(readFile(kSourceDir / "README.md"))) {
    const std::size_t at = line.find(command);
    if (at == std::string::npos) continue;
    ++lines;
    std::istringstream words(line.substr(at + command.size()));
    for (std::string word; words >> word;) readme.push_back(word);
  }
  ASSERT_EQ(lines, 1) << "the README should have one line that installs every package";

  // The words of one bash array in the script: NAME=(a b c).
  const std::string setup = readFile(kSourceDir / "tools/setup");
  auto listed = [&](const std::string& name) {
    std::vector<std::string> words;
    const std::size_t from = setup.find("\n" + name + "=(");
    if (from == std::string::npos) return words;
    const std::size_t begin = from + name.size() + 3;
    std::istringstream list(setup.substr(begin, setup.find(')', begin) - begin));
    for (std::string word; list >> word;) words.push_back(word);
    return words;
  };
  const std::vector<std::string> build = listed("build");
  ASSERT_FALSE(build.empty()) << "tools/setup has no build list";
  ASSERT_GE(readme.size(), build.size());
  EXPECT_EQ(std::vector<std::string>(readme.begin(), readme.begin() + static_cast<long>(build.size())), build);

  std::set<std::string> everything(build.begin(), build.end());
  for (const char* name : {"test", "package", "web"}) {
    const std::vector<std::string> more = listed(name);
    EXPECT_FALSE(more.empty()) << "tools/setup has no " << name << " list";
    everything.insert(more.begin(), more.end());
  }
  everything.insert("libclang-rt-14-dev");
  EXPECT_EQ(std::set<std::string>(readme.begin(), readme.end()), everything);
}

}  // namespace
}  // namespace jabberix
