// The entry point the host calls for one run: the command line as the
// native program takes it, and the exit status back.

#include <new>
#include <string>
#include <string_view>

#include "driver/command_line.h"
#include "driver/program.h"
#include "platform/failure.h"
#include "web/host.h"
#include "web/web_platform.h"

namespace {

void writeAll(int stream, std::string_view text) { jabberix_host_write(stream, text.data(), text.size()); }

/// The text of --help or --version; a failed write is reported as a run
/// reports one.
int printInfo(const std::string& text) {
  const int result = jabberix_host_write(1, text.data(), text.size());
  if (result == 0) return 0;
  const jabberix::IoFailure failure{"write standard output", -result, true};
  writeAll(2, jabberix::ioFailureReport(failure) + "\n");
  return 2;
}

int run(int argc, char** argv) {
  jabberix::CommandLine line = jabberix::parseCommandLine(argc, argv);
  if (!line.error.empty()) {
    writeAll(2, line.error + "\n");
    return 2;
  }
  if (line.help) return printInfo(jabberix::usageText());
  if (line.version) return printInfo(std::string("jabberix ") + JABBERIX_VERSION + "\n");
  jabberix::WebPlatform platform(line.seed);
  return jabberix::runProgram(platform, line.options, jabberix::NotionalHeap::kDefaultSize, line.plain,
                              line.settings);
}

}  // namespace

extern "C" int jabberix_main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Before the run had its output (the run reports its own).
    writeAll(2, jabberix::kOutOfMemoryReport);
    return 2;
  }
}
