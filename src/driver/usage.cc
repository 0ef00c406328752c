#include "driver/command_line.h"

namespace jabberix {

std::string usageText() {
  return R"(Usage: jabberix [--seed N] [OPTION]...
Writes random prose that reads almost like its source text.

Options (any letter case; a value follows the option directly, as in /MX60):
  /F<pattern>   load every text file the pattern matches (* and ?)
  /INPUT        load the sentences of standard input
  /SC<file>     run an option script: one option a line; /SC alone reads
                the script from standard input
  /R            strip punctuation from source files loaded after it
  /MX<n>        wrapping column (default 75)
  /MY<n>        lines to write (default 20)
  /SP<n>        spaces before each line, at most 80 (default 0)
  /P<n>         paragraph odds: about one sentence in n starts a paragraph
                (default 5; 0 or 1: every sentence)
  /PR<n>        pause for a key every n lines; Esc or Q quits (default 0: never)
  /S<n>         extra stirring of the random source (default 0)
  /A  /NA       colour codes on / off (default off)
  /A1  /A2      ANSI sequences / control-code pairs, and colours on
  /C1  /C2      babble in yellow / in cyan (default /C1)
  /TEST         list the stored phrases instead of babbling

  --seed N      a reproducible run: the same N, options and input give the
                same bytes
  --help        this summary
  --version     the version

Examples:
  jabberix /F/usr/share/common-licenses/* /MY40 /SP4
  some-command | jabberix /INPUT /A
  jabberix /SCmy.opt
)";
}

}  // namespace jabberix
