// Ways a run ends early. The program's procedures do their work or report to
// the user and return; only these (and a failed allocation) unwind the whole
// run, back to runProgram(), which reports them and returns the exit status.
#pragma once

#include <string>

namespace jabberix {

/// Ends the run with an exit status once its messages have been written
/// (a source file that cannot be opened ends it with status 1).
struct ProgramExit {
  int status;
};

/// An input/output failure that nothing else handles: one line
/// "I/O error: <what>: <reason>" and exit status 2. When standard output
/// itself failed the line goes to standard error instead.
struct IoFailure {
  std::string what;         ///< the operation and the file, e.g. "read notes.txt"
  int error;                ///< errno of the failure
  bool outputFailed = false;
};

/// A broken pipe on standard output: the reader went away, and the run ends
/// at once without a word, as other tools in a pipeline do.
struct OutputClosed {};

/// The line of the input/output error report, without its line end.
std::string ioFailureReport(const IoFailure& failure);

}  // namespace jabberix
