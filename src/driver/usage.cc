#include "driver/command_line.h"

#include "driver/option_table.h"

namespace jabberix {

namespace {

// The summary is kept to 79 columns. The option lines come from the option
// table; they name each default as "(default N)", which a test holds to the
// Settings.

constexpr std::string_view kIntroduction = R"(Usage: jabberix [--seed N] [--plain] [--] [OPTION]...
       jabberix -h | --help | --version

Writes random prose that reads almost like its source: each sentence opens
with the first words of one stored phrase and runs on with words from the
middle of others. Sources are text files (/F), standard input (/INPUT) and
option scripts (/SC); with none, it babbles from two built-in phrases.
It writes to standard output, lines ending in CR LF: a banner, the messages
of loading, a status block and the babble. What went wrong (a word that is
no option, a pattern that matches nothing, ...) is also said on standard
error, one line each.

An option is a slash and letters, in any letter case, with its value right
after it (/MX60). Messages show values upper-cased; a file is found by its
name as typed, else in any case. <n> is a whole number, decimal or '$' and
hexadecimal; what follows the number is ignored, except for /MY. Options
take effect in order; a word that is no option is ignored.
)";

constexpr std::string_view kScripts = R"(
Option scripts: a text file of options, one a line, each as it would be
written on the command line. Lines are cut to 80 characters, spaces stay
part of the option, and a line that is no option (such as "# a note") is
passed over. File names in a script are found from the working directory.
A script may run other scripts, up to 16 open at once and 4096 in a run.

)";

constexpr std::string_view kLongOptions = R"(
Long options: another word that begins with "--" is a mistake (status 2);
"--" ends them, and the words after it are options or ignored words.
)";

constexpr std::string_view kEnd = R"(
Exit status: 0 done; 1 a source file could not be opened, or with --plain a
mistake was told on standard error (an ignored word, a file not found, ...);
2 an I/O error, a bad --seed or long option, or out of memory.

Examples:
  jabberix '/F/usr/share/common-licenses/*' /MY40 /SP4
  ls --help | jabberix --plain /INPUT /MY12 | fmt -w 60
  jabberix --seed 42 /MY10 /P2 /C2 /A
)";

/// Where the help of an option line starts.
constexpr std::size_t kHelpColumn = 15;

/// The option as its line names it: /MX<n>, --seed N, -h, --help.
std::string label(const OptionRow& row) {
  std::string text = row.alias.empty() ? std::string() : std::string(row.alias) + ", ";
  text += row.name;
  if (takesValue(row)) {
    text += isLongOption(row) ? ' ' : '<';
    text += row.value;
    if (!isLongOption(row)) text += '>';
  }
  return text;
}

/// The lines of the rows that are long options, or of those that are not.
std::string optionLines(bool longOptions) {
  std::string lines;
  const std::span<const OptionRow> rows = optionTable();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (isLongOption(rows[i]) != longOptions || rows[i].help.empty()) continue;
    std::string shown = "  ";
    shown += label(rows[i]);
    // A row without help of its own shares this line.
    for (std::size_t j = i + 1; j < rows.size() && rows[j].help.empty(); ++j) {
      shown += "  ";
      shown += label(rows[j]);
    }
    // A name too long for its column stands on a line of its own.
    if (shown.size() + 1 > kHelpColumn) {
      lines += shown;
      lines += '\n';
      shown.clear();
    }
    shown.resize(kHelpColumn, ' ');
    for (std::string_view help = rows[i].help;;) {
      const std::size_t end = help.find('\n');
      lines += shown;
      lines += help.substr(0, end);
      lines += '\n';
      if (end == std::string_view::npos) break;
      help.remove_prefix(end + 1);
      shown.assign(kHelpColumn, ' ');
    }
  }
  return lines;
}

}  // namespace

std::string usageText() {
  return std::string(kIntroduction) + optionLines(false) + std::string(kScripts) + optionLines(true) +
         std::string(kLongOptions) + std::string(kEnd);
}

}  // namespace jabberix
