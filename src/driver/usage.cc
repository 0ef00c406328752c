/*
 * Holds the whole help text as one constant string, which the program's entry code writes to
 * standard output for --help before a platform or run state exists. Nothing in it is computed:
 * defaults, limits and exit statuses are typed out by hand, so a change to an option's behaviour
 * has to be made here as well. The script limits, for example, repeat kMaxOpenScripts (16) and
 * kMaxScriptOpenings (4096) from the program state.
 */
#include "driver/command_line.h"

namespace jabberix {

// Kept to 79 columns. The option lines name each default as "(default N)"
// so that a test can hold them to the Settings.
std::string usageText() {
  return R"(Usage: jabberix [--seed N] [--plain] [OPTION]...
       jabberix --help | --version

Writes random prose that reads almost like its source: each sentence opens
with the first words of one stored phrase and runs on with words from the
middle of others. Sources are text files (/F), standard input (/INPUT) and
option scripts (/SC); with none, it babbles from two built-in phrases.
It writes to standard output, lines ending in CR LF: a banner, the messages
of loading, a status block and the babble. What went wrong (a word that is
no option, a pattern that matches nothing, ...) is also said on standard
error, one line each.

An option is a slash and letters, in any letter case, with its value right
after it (/MX60). Values are upper-cased. <n> is a whole number, decimal or
'$' and hexadecimal; what follows the number is ignored, except for /MY.
Options take effect in order; a word that is no option is ignored.
  /F<pattern>  load every text file the pattern matches: '*' and '?' in its
               last part, letters in any case; quote it for the shell
  /INPUT       load the sentences (ended by . ; ! or ?) of standard input
  /SC<file>    run an option script; /SC alone reads one from standard input
  /R           keep only letters and spaces of the files loaded after it
               (default off)
  /MX<n>       the wrapping column (default 75)
  /MY<n>       lines to write; the last sentence is finished (default 20);
               the whole value must be a number, else it counts as 0
  /SP<n>       spaces that begin every line, at most 80 (default 0)
  /P<n>        paragraph odds: a sentence starts a new paragraph one time
               in n; 0 or 1: every sentence (default 5)
  /PR<n>       pause for a key every n lines; Esc or Q ends the babble
               (default 0: never)
  /S<n>        extra stirring steps of the random source (default 0)
  /A  /NA      colour codes on / off (default off)
  /A1          colour codes as ANSI escape sequences (the default), and on
  /A2          colour codes as the byte 3 and a digit, and on
  /C1  /C2     the babble in bold yellow / bold cyan (default /C1)
  /TEST        list the stored phrases instead of babbling

Option scripts: a text file of options, one a line, each as it would be
written on the command line. Lines are cut to 80 characters, spaces stay
part of the option, and a line that is no option (such as "# a note") is
passed over. File names in a script are found from the working directory.
A script may run other scripts, up to 16 open at once and 4096 in a run.

  --seed N     a reproducible run: the same N, options, files and input give
               the same bytes; N from 0 to 4294967295 (also --seed=N)
  --plain      the babble (or the listing) alone, for a pipeline: no banner,
               loading messages or status block, no colours, no pauses, lines
               ending in LF without trailing spaces; the messages of a
               problem go to standard error
  --help       print this summary and exit
  --version    print the version and exit

Exit status: 0 done; 1 a source file could not be opened; 2 an I/O error, a
bad --seed, or out of memory.

Examples:
  jabberix '/F/usr/share/common-licenses/*' /MY40 /SP4
  ls --help | jabberix --plain /INPUT /MY12 | fmt -w 60
  jabberix --seed 42 /MY10 /P2 /C2 /A
)";
}

}  // namespace jabberix
