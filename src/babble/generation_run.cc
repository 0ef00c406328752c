#include "babble/generation_run.h"

#include <string>

#include "babble/sentence.h"
#include "terminal/colour.h"

namespace jabberix {

namespace {

void writeStatusBlock(const PhraseStore& store, Console& console, std::uint32_t memoryBaseline) {
  const TerminalSettings& s = console.settings;
  Output& out = console.out;
  out.lineEnd();
  setColourRole(console, kRoleLabel, s.terminalMode);
  out.write("Jabberix:    ");
  setColourRole(console, kRoleNormal, s.terminalMode);
  auto used = static_cast<std::int32_t>(memoryBaseline - store.heap().freeBytes());
  out.write(std::to_string(used));
  out.write(" bytes used.");
  out.lineEnd();
  out.write("Phrases:     " + std::to_string(store.count()));
  out.lineEnd();
  out.write("Lines to go: " + std::to_string(s.lineBudget));
  out.lineEnd();
  out.lineEnd();
}

std::uint8_t tickLow(Platform& platform) { return static_cast<std::uint8_t>(platform.timerTicks()); }

}  // namespace

void runBabble(PhraseStore& store, RandomSource& random, FlowWriter& flow, Console& console,
               const BabbleSettings& settings, std::uint32_t memoryBaseline) {
  const TerminalSettings& s = console.settings;
  if (!console.plain) writeStatusBlock(store, console, memoryBaseline);

  flow.indentText.assign(
      settings.indentWidth > 0 ? std::min<std::size_t>(kMaxIndent, static_cast<std::size_t>(settings.indentWidth)) : 0,
      ' ');
  std::uint8_t tickSnapshot = tickLow(console.platform);
  flow.column = 0;
  flow.linesWritten = 0;
  // About one run in twenty stirs on until the timer tick moves: the number
  // of steps, and so the seed, then depends on how fast the machine runs
  // (with the virtual clock, which moves at every reading, a step or two).
  if (randomBelow(random, 20) == 0) {
    do {
      stirSeed(random, console.platform);
    } while (tickLow(console.platform) == tickSnapshot);
  }

  while (flow.linesWritten < s.lineBudget) composeSentence(store, random, flow, console, settings.paragraphChance);

  console.out.lineEnd();
  setColourRole(console, kRoleNormal, s.terminalMode);
}

}  // namespace jabberix
