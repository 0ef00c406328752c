#include "babble/generation_run.h"

#include <string>

#include "babble/sentence.h"
#include "terminal/colour.h"

namespace jabberix {

namespace {

/// The last line of the status block: the budget in force.
std::string budgetLine(const TerminalSettings& s, const BabbleSettings& settings) {
  switch (settings.budgetUnit) {
    case BudgetUnit::Words: return "Words to go: " + std::to_string(settings.budget);
    case BudgetUnit::Sentences: return "Sentences to go: " + std::to_string(settings.budget);
    case BudgetUnit::Paragraphs: return "Paragraphs to go: " + std::to_string(settings.budget);
    case BudgetUnit::Lines: break;
  }
  return "Lines to go: " + std::to_string(s.lineBudget);
}

void writeStatusBlock(const PhraseStore& store, Console& console, const BabbleSettings& settings,
                      std::uint32_t memoryBaseline) {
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
  out.write(budgetLine(s, settings));
  out.lineEnd();
  out.lineEnd();
}

/// Sentences until the budget of words, sentences or paragraphs is spent,
/// or a quit key ends the babble. A sentence that would open the paragraph
/// after the last is drawn but not written.
void babbleToBudget(PhraseStore& store, RandomSource& random, FlowWriter& flow, Console& console,
                    const BabbleSettings& settings) {
  const auto budget = static_cast<std::uint32_t>(settings.budget);
  std::uint32_t spent = 0;
  // The first paragraph opens with the run.
  if (settings.budgetUnit == BudgetUnit::Paragraphs) spent = 1;
  while (!flow.quit) {
    const DrawnSentence sentence = drawSentence(store, random, settings.paragraphChance);
    if (settings.budgetUnit == BudgetUnit::Paragraphs && opensParagraph(flow, sentence.start)) {
      if (spent >= budget) break;
      ++spent;
    }
    writeDrawnSentence(sentence, random, flow, console);
    if (settings.budgetUnit == BudgetUnit::Words) {
      // At most 8 * 40 words a sentence: no sum reaches the top of 32 bits.
      spent += wordsIn(sentence);
      if (spent >= budget) break;
    } else if (settings.budgetUnit == BudgetUnit::Sentences) {
      if (++spent >= budget) break;
    }
  }
}

}  // namespace

void runBabble(PhraseStore& store, RandomSource& random, FlowWriter& flow, Console& console,
               const BabbleSettings& settings, std::uint32_t memoryBaseline) {
  const TerminalSettings& s = console.settings;
  if (!console.plain) writeStatusBlock(store, console, settings, memoryBaseline);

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

  flow.quit = false;
  if (settings.budgetUnit == BudgetUnit::Lines) {
    while (flow.linesWritten < s.lineBudget) composeSentence(store, random, flow, console, settings.paragraphChance);
  } else {
    babbleToBudget(store, random, flow, console, settings);
  }

  console.out.lineEnd();
  setColourRole(console, kRoleNormal, s.terminalMode);
}

}  // namespace jabberix
