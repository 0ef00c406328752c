#include "driver/program.h"

#include <memory>
#include <new>
#include <string>

#include "babble/generation_run.h"
#include "driver/options.h"
#include "platform/failure.h"
#include "platform/messages.h"
#include "terminal/colour.h"
#include "util/strings.h"

namespace jabberix {

namespace {

constexpr std::string_view kBuiltInPhrases[] = {
    "Daro, blab, this is simply the sample phrase for Jabberix",
    "Jabberix is the bumbling, babbling sibling to Brisk-Blurbs",
};

/// After the told mistake of a command-line argument that begins with '/':
/// when it names a file or a folder as a path, how to load it.
void hintAtPath(ProgramState& state, std::string_view argument) {
  if (argument.empty() || argument[0] != '/') return;
  FileKind kind = FileKind::Other;
  if (state.platform.fileTree().kindOf(std::string(argument), &kind) != 0) return;
  if (kind == FileKind::Regular) {
    state.messages.complain("to load it, write /F" + escapedName(argument));
  } else if (kind == FileKind::Directory) {
    // A pattern without wildcards names one file: a folder's files need one.
    const std::string_view slash = argument.back() == '/' ? "" : "/";
    state.messages.complain("to load its files, write /F" + escapedName(argument) + std::string(slash) + "*");
  }
}

void runSequence(ProgramState& state, const std::vector<std::string>& arguments) {
  startRun(state, arguments);
  if (state.settings.testMode) {
    listPhrases(state);
  } else {
    runBabble(state.store, state.random, state.flow, state.console, state.settings, state.memoryBaseline);
  }
}

}  // namespace

void startRun(ProgramState& state, const std::vector<std::string>& arguments) {
  state.memoryBaseline = state.store.heap().freeBytes();
  state.messages.note(kBanner);
  initialiseDefaults(state);
  for (const std::string& argument : arguments) {
    const std::uint32_t mistakes = state.messages.mistakes();
    processOption(state, argument);
    if (state.messages.mistakes() != mistakes) hintAtPath(state, argument);
  }
  mixSeedAfterOptions(state.random, state.platform);
  for (std::int16_t i = 0; i < state.settings.preStirCount; ++i) stirSeed(state.random, state.platform);
}

void initialiseDefaults(ProgramState& state) {
  state.settings = defaultSettings(state.longSettings);
  state.console.utf8 = state.settings.utf8;
  state.store.setUtf8(state.settings.utf8);
  state.sourceFileCount = 0;
  state.random.stirCounter = 0;
  state.random.stirAccumulator = 0;
  state.flow = FlowWriter{};
  reseedFromClock(state.random, state.platform);
  for (std::string_view phrase : kBuiltInPhrases) state.store.putBuiltIn(phrase);
}

void listPhrases(ProgramState& state) {
  Output& out = state.platform.output();
  for (std::uint16_t slot = 1; slot <= state.store.count(); ++slot) {
    out.write(std::to_string(slot) + ": (" + std::to_string(state.store.wordCount(slot)) + ") ");
    out.write(state.store.text(slot));
    out.lineEnd();
    // A quit key at a pause ends the listing there, as it ends the babble.
    if (slot % kListingLinesPerPause == 0 && !state.console.plain && isQuitKey(pausePrompt(state.console))) return;
  }
}

namespace {

/// What was produced, written as far as it can be, and the out-of-memory
/// report. Needs no memory.
int reportOutOfMemory(Platform& platform) {
  Output& out = platform.output();
  try {
    out.flush();
  } catch (const OutputClosed&) {
    out.discard();
    return kBrokenPipeStatus;
  } catch (const IoFailure&) {
    out.discard();
  }
  platform.writeError(kOutOfMemoryReport);
  return 2;
}

/// The run, with every failure turned into its report and exit status. A
/// failed allocation while a failure is being reported leaves it.
int runReported(Platform& platform, const std::vector<std::string>& arguments, std::uint32_t heapBytes,
                bool plain, const LongSettings& longSettings) {
  auto state = std::make_unique<ProgramState>(platform, heapBytes);
  state->longSettings = longSettings;
  Output& out = platform.output();
  if (plain) {
    state->messages.setPlain(true);
    state->console.plain = true;
    out.setPlainLines();
  }
  int status = 0;
  try {
    try {
      runSequence(*state, arguments);
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
    resetRendition(state->console);
    out.flush();
    // Under --plain a script can tell from the status that it was told of
    // a mistake of the user's.
    if (plain && status == 0 && state->messages.mistakeTold()) status = 1;
  } catch (const IoFailure& failure) {
    status = 2;
    if (failure.outputFailed) {
      out.discard();
      // Standard output failed: the report goes to standard error.
      platform.writeError(std::string(plain ? "jabberix: " : "") + escapedName(ioFailureReport(failure)) + "\n");
    } else if (plain) {
      // The report goes to standard error; what the run produced before it
      // still goes out, if it can.
      try {
        out.flush();
      } catch (const IoFailure&) {
        out.discard();
      } catch (const OutputClosed&) {
        out.discard();
      }
      platform.writeError("jabberix: " + escapedName(ioFailureReport(failure)) + "\n");
    } else {
      const std::string report = ioFailureReport(failure);
      try {
        // On a line of its own, after a pause prompt say.
        if (!out.atLineStart()) out.lineEnd();
        out.write(shownOn(out, report));
        out.lineEnd();
        resetRendition(state->console);
        out.flush();
      } catch (const IoFailure&) {
        // Standard output failed too while the report was on its way: the
        // report still has to reach the user.
        out.discard();
        platform.writeError(escapedName(report) + "\n");
      } catch (const OutputClosed&) {
        out.discard();
      }
    }
  } catch (const OutputClosed&) {
    out.discard();
    status = kBrokenPipeStatus;
  } catch (const std::bad_alloc&) {
    // Everything the run made on the way here has been released. Standard
    // output ends in the default rendition, as on every way out.
    resetRendition(state->console);
    status = reportOutOfMemory(platform);
  }
  return status;
}

}  // namespace

int runProgram(Platform& platform, const std::vector<std::string>& arguments, std::uint32_t heapBytes,
               bool plain, const LongSettings& longSettings) {
  try {
    return runReported(platform, arguments, heapBytes, plain, longSettings);
  } catch (const std::bad_alloc&) {
    // Before the run's state existed, or while a failure was being reported.
    return reportOutOfMemory(platform);
  }
}

}  // namespace jabberix
