// jabberix: writes random prose that reads almost like its source text.

#include <signal.h>

#include <cstdio>
#include <string>

#include "driver/command_line.h"
#include "driver/program.h"
#include "platform/linux_platform.h"

int main(int argc, char** argv) {
  // A reader that goes away ends the program quietly, as in any pipeline.
  signal(SIGPIPE, SIG_DFL);

  jabberix::CommandLine line = jabberix::parseCommandLine(argc, argv);
  if (!line.error.empty()) {
    std::fprintf(stderr, "%s\n", line.error.c_str());
    return 2;
  }
  if (line.help) {
    std::fputs(jabberix::usageText().c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 2;
  }
  if (line.version) {
    std::puts("jabberix 1.2");
    return std::fflush(stdout) == 0 ? 0 : 2;
  }
  jabberix::LinuxPlatform platform(line.seed);
  return jabberix::runProgram(platform, line.options);
}
