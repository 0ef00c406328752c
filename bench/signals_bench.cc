// The start of a run setting up the actions of the signals that end it, in
// a fresh child each time (the set-up is made once a process): a child that
// only exits (range 0) against one that sets them up first (range 1); the
// difference is the set-up's cost.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include "linux/signals.h"

namespace jabberix {
namespace {

void BM_SignalSetUpInAChild(benchmark::State& state) {
  const bool setUp = state.range(0) != 0;
  for (auto _ : state) {
    pid_t pid = fork();
    if (pid < 0) state.SkipWithError("no fork");
    if (pid == 0) {
      if (setUp) installSignalHandlers();
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the child failed");
  }
}
BENCHMARK(BM_SignalSetUpInAChild)->Arg(0)->Arg(1)->UseRealTime();

}  // namespace
}  // namespace jabberix
