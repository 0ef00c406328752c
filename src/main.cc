// jabberix: writes random prose that reads almost like its source text.

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "driver/command_line.h"
#include "driver/program.h"
#include "platform/failure.h"
#include "platform/linux_platform.h"
#include "platform/signals.h"

namespace {

/// Prints the text of --help or --version. A failed write is reported as a
/// run reports one: a line on standard error and exit status 2.
int printInfo(const std::string& text) {
  errno = 0;
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  const int error = errno;
  const jabberix::IoFailure failure{"write standard output", error, true};
  std::fprintf(stderr, "%s\n", jabberix::ioFailureReport(failure).c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away ends the program quietly, as in any pipeline.
  signal(SIGPIPE, SIG_DFL);
  // Every signal that ends the program puts the terminal back first.
  jabberix::installSignalHandlers();
  jabberix::reserveStandardDescriptors();

  jabberix::CommandLine line = jabberix::parseCommandLine(argc, argv);
  if (!line.error.empty()) {
    std::fprintf(stderr, "%s\n", line.error.c_str());
    return 2;
  }
  if (line.help) return printInfo(jabberix::usageText());
  if (line.version) return printInfo(std::string("jabberix ") + JABBERIX_VERSION + "\n");
  jabberix::LinuxPlatform platform(line.seed);
  return jabberix::runProgram(platform, line.options, jabberix::NotionalHeap::kDefaultSize, line.plain);
}
