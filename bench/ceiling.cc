// jabberix_ceiling: how fast a babble could be at the very most. It makes a
// real run in-process (the arguments as jabberix takes them, --seed first),
// then times what that run did with nothing a babble can do without: the
// same start (the options processed, so the sources loaded), the draws the
// run made, done alone and every one of them used, and the copy and write
// of the bytes it wrote.
//
// Usage: jabberix_ceiling --seed=N ARGUMENT...
//
// Standard output gets the run's bytes (compare them with jabberix's own).
// Standard error gets one line: "ceiling: BYTES bytes SECONDS s SUM", the
// time of the start, the draws and the copy and write together, and the sum
// of the draws (printed, so that no draw can be left out of the build). The
// start of a process is not in the time: bench/run adds that of /bin/true.
// The draws are checked to end on the seed, the stirring state and the clock
// reading of the real run; the tool fails otherwise.
//
// The draws are the composer's, in its order, with the ranges it uses: the
// word count of a phrase drawn is its count cached by the real run. They
// run on a platform whose virtual clock starts where the real run's stood
// when its babble began, so every stirring step reads the same times.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "babble/generation_run.h"
#include "babble/random_source.h"
#include "driver/command_line.h"
#include "driver/program.h"
#include "linux/linux_platform.h"
#include "support/scripted_platform.h"
#include "terminal/colour.h"

namespace jabberix {
namespace {

/// The scripted platform, counting its clock readings.
class CountingPlatform : public ScriptedPlatform {
 public:
  using ScriptedPlatform::ScriptedPlatform;
  TimeOfDay timeOfDay() override {
    ++readings;
    return ScriptedPlatform::timeOfDay();
  }
  std::uint32_t timerTicks() override {
    ++readings;
    return ScriptedPlatform::timerTicks();
  }
  std::uint64_t readings = 0;
};

/// The Linux platform of a reproducible run, counting its clock readings.
class CountingLinuxPlatform : public LinuxPlatform {
 public:
  using LinuxPlatform::LinuxPlatform;
  TimeOfDay timeOfDay() override {
    ++readings;
    return LinuxPlatform::timeOfDay();
  }
  std::uint32_t hundredthsSinceMidnight() override {
    ++readings;
    return LinuxPlatform::hundredthsSinceMidnight();
  }
  std::uint32_t timerTicks() override {
    ++readings;
    return LinuxPlatform::timerTicks();
  }
  std::uint64_t readings = 0;
};

struct RealRun {
  std::string bytes;
  RandomSource atBabble, atEnd;
  std::uint64_t readingsAtBabble = 0, readingsAtEnd = 0;
};

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "jabberix_ceiling: %s\n", why.c_str());
  std::exit(1);
}

bool sameState(const RandomSource& a, const RandomSource& b) {
  return a.seed == b.seed && a.stirAccumulator == b.stirAccumulator && a.stirCounter == b.stirCounter;
}

/// The babble's draws alone, from the real run's state at its start, until
/// they reach its state at the end, each drawn value added to `sum`.
/// Returns false when they never reach it.
bool draw(const PhraseStore& store, const BabbleSettings& settings, const RealRun& run, std::uint32_t clockStart,
          std::size_t sentenceBound, std::uint64_t& sum) {
  CountingLinuxPlatform platform(clockStart);
  for (std::uint64_t i = 0; i < run.readingsAtBabble; ++i) platform.hundredthsSinceMidnight();
  RandomSource r = run.atBabble;
  const std::uint16_t phrases = store.count();
  const std::uint16_t paragraphs = settings.paragraphChance;

  const std::uint8_t snapshot = static_cast<std::uint8_t>(platform.timerTicks());
  if (randomBelow(r, 20) == 0) {
    do {
      stirSeed(r, platform);
    } while (static_cast<std::uint8_t>(platform.timerTicks()) == snapshot);
  }
  for (std::size_t sentence = 0; sentence < sentenceBound; ++sentence) {
    const unsigned fragments = randomBelow(r, 3) == 0 ? randomBelow(r, 8) : randomBelow(r, 4);
    sum += fragments;
    sum += randomBelow(r, phrases);
    sum += randomBelow(r, 5);
    if (fragments > 0) sum += randomBelow(r, 3);
    sum += randomBelow(r, paragraphs);
    sum += randomBelow(r, 13);
    for (unsigned i = 0; i < fragments; ++i) {
      const auto slot = static_cast<std::uint16_t>(randomBelow(r, phrases) + 1);
      sum += slot;
      sum += randomBelow(r, 5);
      sum += randomBelow(r, store.wordCount(slot));
      sum += randomBelow(r, paragraphs);
    }
    stirSeed(r, platform);
    if (sameState(r, run.atEnd) && platform.readings == run.readingsAtEnd) return true;
  }
  return false;
}

/// The bytes copied 64 at a time into a 64 KB block, each full block
/// written to standard output, as the program's output does.
void copyAndWrite(const std::string& bytes, std::size_t size, char* block) {
  constexpr std::size_t kBlock = 64 * 1024;
  std::size_t used = 0;
  for (std::size_t at = 0; at < size; at += 64) {
    std::memcpy(block + used, bytes.data() + at, 64);  // the run's bytes have room after them
    used += std::min<std::size_t>(64, size - at);
    if (used >= kBlock) {
      if (write(STDOUT_FILENO, block, used) != static_cast<ssize_t>(used)) fail("write failed");
      used = 0;
    }
  }
  if (used > 0 && write(STDOUT_FILENO, block, used) != static_cast<ssize_t>(used)) fail("write failed");
}

/// A run as runProgram starts it, up to where its babble begins.
void startLikeTheProgram(ProgramState& state, const CommandLine& line) {
  state.longSettings = line.settings;
  startRun(state, line.options);
}

int run(int argc, char** argv) {
  CommandLine line = parseCommandLine(argc, argv);
  if (!line.error.empty() || !line.seed) fail("usage: jabberix_ceiling --seed=N ARGUMENT...");

  // The real run, noting its state where the babble begins and ends.
  CountingPlatform platform(*line.seed);
  auto state = std::make_unique<ProgramState>(platform);
  RealRun real;
  startLikeTheProgram(*state, line);
  if (state->settings.testMode) fail("a listing has no babble");
  real.atBabble = state->random;
  real.readingsAtBabble = platform.readings;
  runBabble(state->store, state->random, state->flow, state->console, state->settings, state->memoryBaseline);
  real.atEnd = state->random;
  real.readingsAtEnd = platform.readings;
  resetRendition(state->console);
  real.bytes = platform.written();
  const std::size_t size = real.bytes.size();
  real.bytes.append(64, '\0');  // room to copy the last bytes in a whole piece

  auto block = std::make_unique<char[]>(128 * 1024);
  std::uint64_t sum = 0;
  const auto start = std::chrono::steady_clock::now();
  CountingPlatform again(*line.seed);
  auto timed = std::make_unique<ProgramState>(again);
  startLikeTheProgram(*timed, line);
  if (!sameState(timed->random, real.atBabble) || again.readings != real.readingsAtBabble)
    fail("the second start did not reach the state of the first");
  // The draws take the word counts the real run cached; the second start's
  // store has counted none yet.
  if (!draw(state->store, timed->settings, real, *line.seed, size, sum))
    fail("the draws did not end on the seed of the run");
  copyAndWrite(real.bytes, size, block.get());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "ceiling: %zu bytes %.6f s %llu\n", size, seconds, static_cast<unsigned long long>(sum));
  return 0;
}

}  // namespace
}  // namespace jabberix

int main(int argc, char** argv) { return jabberix::run(argc, argv); }
