// jabberix: writes random prose that reads almost like its source text.

#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "driver/command_line.h"
#include "driver/program.h"
#include "platform/failure.h"
#include "linux/linux_platform.h"
#include "linux/signals.h"
#include "linux/wait_ready.h"

namespace {

/// Prints the text of --help or --version. A failed write is reported as a
/// run reports one: a line on standard error and exit status 2.
int printInfo(const std::string& text) {
  const int error = jabberix::writeAll(STDOUT_FILENO, text.data(), text.size());
  if (error == 0) return 0;
  const jabberix::IoFailure failure{"write standard output", error, true};
  std::fprintf(stderr, "%s\n", jabberix::ioFailureReport(failure).c_str());
  return 2;
}

/// Everything after the signals and descriptors are set up.
int run(int argc, char** argv) {
  jabberix::CommandLine line = jabberix::parseCommandLine(argc, argv);
  if (!line.error.empty()) {
    std::fprintf(stderr, "%s\n", line.error.c_str());
    return 2;
  }
  if (line.help) return printInfo(jabberix::usageText());
  if (line.version) return printInfo(std::string("jabberix ") + JABBERIX_VERSION + "\n");
  jabberix::LinuxPlatform platform(line.seed);
  return jabberix::runProgram(platform, line.options, jabberix::NotionalHeap::kDefaultSize, line.plain,
                               line.settings);
}

}  // namespace

int main(int argc, char** argv) {
  // SIGPIPE keeps the action it was started with: at its default a reader
  // that goes away ends the program quietly, as in any pipeline; ignored,
  // the broken pipe is a failed write like any other.
  //
  // A write beyond the file-size limit fails with EFBIG, reported like a
  // full disk, instead of ending the program; a SIGXFSZ sent by kill ends
  // it. The other signals that end it are caught once there is a terminal
  // to put back or to write to.
  jabberix::catchFileSizeSignal();
  jabberix::reserveStandardDescriptors();
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Before the run had its output (the run reports its own), or while the
    // platform was being set up: nothing was produced yet.
    const std::string_view report = jabberix::kOutOfMemoryReport;
    jabberix::writeAll(STDERR_FILENO, report.data(), report.size());
    return 2;
  }
}
