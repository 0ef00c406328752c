// The program's state for one run: every program-wide record, handed to the
// procedures of the run. Nothing of it lives in a global, so a test can run
// a whole program in-process on a scripted platform.
#pragma once

#include <cstdint>

#include "babble/random_source.h"
#include "driver/settings.h"
#include "platform/platform.h"
#include "store/phrase_store.h"
#include "store/source_files.h"
#include "terminal/console.h"
#include "terminal/flow_writer.h"
#include "platform/messages.h"

namespace jabberix {

/// Option scripts open at once, at the most.
inline constexpr unsigned kMaxOpenScripts = 16;
/// Option scripts opened in one run, at the most: a script that names
/// itself k times would otherwise open k^16 of them.
inline constexpr unsigned kMaxScriptOpenings = 4096;

struct ProgramState {
  explicit ProgramState(Platform& p, std::uint32_t heapBytes = NotionalHeap::kDefaultSize)
      : platform(p), store(heapBytes), console(p, settings), messages(p),
        load{p, settings, store, sourceFileCount, messages} {}
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  Platform& platform;
  Settings settings;
  LongSettings longSettings;          ///< from the command line, for initialiseDefaults()
  PhraseStore store;
  RandomSource random;
  FlowWriter flow;
  Console console;
  std::uint16_t sourceFileCount = 0;  ///< sources loaded so far
  std::uint32_t memoryBaseline = 0;   ///< free heap before the first phrase block
  unsigned openScripts = 0;           ///< option scripts being read just now
  unsigned scriptOpenings = 0;        ///< option scripts opened so far
  Messages messages;                  ///< notes, problems and complaints
  SourceLoad load;
};

}  // namespace jabberix
