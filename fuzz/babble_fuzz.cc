// The babble run itself, over arbitrary stores and Settings.
//
// Input (a byte past the end reads 0; all zeros give the default Settings):
//   0-1   maxColumn, xor 75 (1024..65279 taken mod 1024)
//   2     lineBudget: ((b ^ 22) & 31) - 2
//   3-4   pauseEvery                 5-6   indentWidth (signed)
//   7-8   paragraphChance, xor 5     9     colourScheme, xor 1
//   10    bit 0 colours on, bit 1 control-code pairs (bits 3-7: the mode
//         byte, at least 1), bit 2 output to a terminal (handed on
//         at every line end)
//   11    preStirCount (signed)      12    heap: 0 the whole heap, else
//                                          162 + 81 * ((k-1) % 64) + (k-1) / 64
//   13-16 where the virtual clock starts
//   17    number of scripted keys (mod 16), then the keys
//   then phrase records, each an op byte and, for ops 0-2, a length byte and
//   the bytes: op & 3 = 0 stored as a source file's text, 1 appendPhrase, 2 put as it stands
//   (untrimmed), 3 with op >> 2 = 0 dropLastPhrase, else appendPhrase of the
//   last text (op >> 2) * 100 times, to fill the store.
// CR and LF never reach a phrase (lines are cut there). While colours are on
// the bytes 27 and 3 are kept out of phrases, and while pauses are on the
// backspace, so that codes and prompt erasures can be told from text.
//
// Invariants: at most 6000 phrases of at most 80 bytes; the status block as
// it is defined (81 bytes used a phrase); then the babble: every line end
// CR LF; only colour codes of the text role, pause prompts (right after the
// N-th, 2N-th, ... counted line end, one key read each, Esc or Q spending
// the budget) and the final line end and colour reset besides the text;
// the text made only of the phrases' words (first letter possibly upper
// case) with spaces and the punctuation of joiners and endings; the first
// line and every paragraph opened by the indent and two spaces, every line
// by the indent; no line's text running past the wrapping column but by a
// single long chunk; as many line ends written as counted, plus the last;
// the run ending within a bound its budget sets (no budget: no babble); and
// every word count cached is the phrase's own.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "babble/generation_run.h"
#include "driver/program.h"
#include "fuzz_support.h"
#include "platform/failure.h"
#include "support/scripted_platform.h"
#include "support/store_text.h"

namespace jabberix::fuzz {
namespace {

bool isSeparator(char c) { return c == ' ' || c == ',' || c == ':' || c == ';' || c == '\b'; }

/// 1 + the word ends at positions 2 to L-1 (position 1 is never one).
unsigned wordCountOf(std::string_view p) {
  unsigned ends = 0;
  for (std::size_t i = 1; i + 1 < p.size(); ++i)
    if (isSeparator(p[i]) && !isSeparator(p[i - 1])) ++ends;
  return ends + 1;
}

struct Setup {
  Settings settings;
  std::uint32_t heap = 655360;
  std::uint32_t clock = 0;
  bool terminal = false;
  std::vector<std::uint8_t> keys;
};

Setup readSetup(ByteReader& in) {
  Setup setup;
  Settings& s = setup.settings;
  // Columns past 1023 take long lines and slow the search down: only the
  // widest ones, next to the 16-bit limit, are kept as they are.
  s.maxColumn = static_cast<std::uint16_t>(75 ^ in.u16());
  if (s.maxColumn >= 1024 && s.maxColumn < 65280) s.maxColumn %= 1024;
  s.lineBudget = static_cast<std::int32_t>((in.byte() ^ 22u) & 31u) - 2;
  s.pauseEvery = in.u16();
  s.indentWidth = static_cast<std::int16_t>(in.u16());
  s.paragraphChance = static_cast<std::uint16_t>(5 ^ in.u16());
  s.colourScheme = static_cast<std::uint8_t>(1 ^ in.byte());
  const std::uint8_t flags = in.byte();
  s.coloursOn = (flags & 1) != 0;
  s.terminalMode = (flags & 2) != 0 ? static_cast<TerminalMode>(std::max(1, flags >> 3)) : TerminalMode::AnsiSequences;
  // Handed on at every line end the output is the same.
  setup.terminal = (flags & 4) != 0;
  s.preStirCount = static_cast<std::int8_t>(in.byte());
  const std::uint8_t heap = in.byte();
  if (heap != 0) setup.heap = 162u + 81u * ((heap - 1u) % 64u) + (heap - 1u) / 64u;
  setup.clock = in.u32();
  // Wide columns take long lines; keep their runs short.
  if (s.maxColumn > 255) s.lineBudget = std::min<std::int32_t>(s.lineBudget, 1 + 4096 / s.maxColumn);
  for (unsigned n = in.byte() % 16u; n > 0; --n) setup.keys.push_back(in.byte());
  return setup;
}

std::string phraseBytes(ByteReader& in, std::size_t length, const Settings& s) {
  std::string text = in.bytes(length);
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = static_cast<char>(c + 1);
    if (s.coloursOn && (c == 27 || c == 3)) c = static_cast<char>(c + 1);
    if (s.pauseEvery != 0 && c == '\b') c = '\t';
  }
  return text;
}

void loadPhrases(ByteReader& in, ProgramState& state, const Settings& s) {
  PhraseStore& store = state.store;
  Messages& out = state.messages;
  std::string last;
  while (!in.atEnd()) {
    const std::uint8_t op = in.byte();
    const unsigned arg = op >> 2u;
    switch (op & 3u) {
      case 0: {
        std::string text = phraseBytes(in, in.byte(), s);
        last = text;
        test_support::storeText(store, text, out);
        break;
      }
      case 1: {
        std::string text = phraseBytes(in, in.byte(), s);
        last = text;
        store.appendPhrase(text);
        break;
      }
      case 2: {
        std::string text = phraseBytes(in, in.byte() % 81u, s);
        last = text;
        if (!store.full() && store.heap().freeBytes() >= kBlockBytes) store.putBuiltIn(text);
        break;
      }
      default:
        if (arg == 0) {
          if (store.count() > 2) store.dropLastPhrase();
        } else {
          std::string text;  // emptied by each append, its room kept
          for (unsigned i = 0; i < arg * 100u; ++i) {
            text.assign(last);
            if (!store.appendPhrase(text)) break;
          }
        }
        break;
    }
  }
}

/// An upper bound of the bytes a run may write: every line of the budget and
/// of the sentence under way when it is spent, each at its widest, with a
/// colour code before every byte and a pause after it.
std::size_t outputBound(const Settings& s) {
  const std::size_t lines = static_cast<std::size_t>(std::max(s.lineBudget, 0)) + 8 * 86 + 16;
  const std::size_t width = 80 + 2 + std::max<std::size_t>(s.maxColumn, 86) + 64;
  return 256 + lines * (width * 12 + 2 + 200);
}

struct Babble {
  std::string text;                  ///< without colour codes and pause prompts
  std::vector<std::size_t> prompts;  ///< line ends written before each prompt
};

/// True when `what` stands in text at `at`. Compared here a byte at a time:
/// the library's compare is a call that the fuzzer watches, which costs
/// more than the few bytes of a colour code.
bool standsAt(std::string_view text, std::size_t at, std::string_view what) {
  if (text.size() - at < what.size()) return false;
  for (std::size_t k = 0; k < what.size(); ++k)
    if (text[at + k] != what[k]) return false;
  return true;
}

Babble takeApart(std::string_view region, const Settings& s) {
  const bool pairs = s.terminalMode != TerminalMode::AnsiSequences;
  const std::string code = s.coloursOn ? colourCode(s.colourScheme == 1 ? 2 : 1, pairs) : "";
  const std::string reset = s.coloursOn ? colourCode(0, pairs) : "";
  const std::string pause =
      (s.coloursOn ? colourCode(3, pairs) : "") + std::string(kPrompt) + code + promptErasure();
  if (!region.ends_with(reset)) violation("the run does not end with the colour reset", shown(region));
  region.remove_suffix(reset.size());

  Babble b;
  b.text.reserve(region.size());
  std::size_t lineEnds = 0;
  // Text is taken over a run at a time, and a line end counted wherever a
  // line feed follows a carriage return in the text (a code between the two
  // taken out).
  auto take = [&](std::string_view text) {
    const std::size_t from = b.text.size();
    b.text.append(text);
    for (std::size_t at = b.text.find('\n', from); at != std::string::npos; at = b.text.find('\n', at + 1))
      if (at > 0 && b.text[at - 1] == '\r') ++lineEnds;
  };
  // A prompt or a code is looked for only where its first byte stands; the
  // next place of each is kept until it is passed, so that the region is
  // searched once for each.
  const char pauseStart = pause.front();
  const char codeStart = code.empty() ? '\0' : code.front();
  std::size_t pauseAt = s.pauseEvery != 0 ? region.find(pauseStart) : std::string_view::npos;
  std::size_t codeAt = s.coloursOn ? region.find(codeStart) : std::string_view::npos;
  for (std::size_t i = 0; i < region.size();) {
    if (pauseAt < i) pauseAt = region.find(pauseStart, i);
    if (codeAt < i) codeAt = region.find(codeStart, i);
    const std::size_t next = std::min({region.size(), pauseAt, codeAt});
    take(region.substr(i, next - i));
    i = next;
    if (i == region.size()) break;
    if (s.pauseEvery != 0 && region[i] == pauseStart && standsAt(region, i, pause)) {
      if (!b.text.ends_with("\r\n")) violation("a pause prompt not at the start of a line", shown(b.text));
      b.prompts.push_back(lineEnds);
      i += pause.size();
    } else if (s.coloursOn && region[i] == codeStart && standsAt(region, i, code)) {
      i += code.size();
    } else {
      take(region.substr(i, 1));
      ++i;
    }
  }
  if (s.coloursOn && findEither(b.text, '\x1b', '\x03') != std::string::npos)
    violation("a colour byte that is no colour code of the text", shown(b.text));
  if (s.pauseEvery != 0 && b.text.find('\b') != std::string::npos)
    violation("a backspace that belongs to no prompt erasure", shown(b.text));
  if (!lineEndsPaired(b.text)) violation("a lone CR or LF in the babble", shown(b.text));
  if (!b.text.ends_with("\r\n")) violation("the babble does not end with a line end", shown(b.text));
  return b;
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    lines.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

/// The words met so far: a table of open addressing that one run after
/// another reuses, so that a word costs no allocation. A slot holds a word
/// of this run only when it bears this run's mark, so that emptying the
/// table writes nothing.
class WordSet {
 public:
  static WordSet& emptied() {
    static WordSet set;
    ++set.mark_;
    set.count_ = 0;
    return set;
  }
  /// False when the word was there already.
  bool insert(std::string_view word) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    if (!place(word, slots_)) return false;
    ++count_;
    return true;
  }

 private:
  struct Slot {
    std::string_view word;
    std::uint64_t mark = 0;
  };

  bool place(std::string_view word, std::vector<Slot>& slots) const {
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : word) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots[i];
      if (slot.mark != mark_) {
        slot = {word, mark_};
        return true;
      }
      if (slot.word == word) return false;
    }
  }

  void grow() {
    std::vector<Slot> wider(std::max<std::size_t>(1024, 2 * slots_.size()));
    for (const Slot& slot : slots_)
      if (slot.mark == mark_) place(slot.word, wider);
    slots_.swap(wider);
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  std::uint64_t mark_ = 0;
};

void checkWords(const std::vector<std::string>& lines, const PhraseStore& store) {
  // The word search is for small stores: their phrases, one a line.
  constexpr std::size_t kSearched = 20000;
  std::string haystack;
  bool allowed[256] = {};
  for (std::uint16_t slot = 1; slot <= store.count(); ++slot) {
    if (haystack.size() <= kSearched) {
      haystack.append(store.text(slot));
      haystack.push_back('\n');
    }
    for (char c : store.text(slot)) {
      allowed[static_cast<unsigned char>(c)] = true;
      if (c >= 'a' && c <= 'z') allowed[static_cast<unsigned char>(c - 32)] = true;
    }
  }
  for (char c : std::string_view(" .,!?:;")) allowed[static_cast<unsigned char>(c)] = true;
  for (const std::string& line : lines)
    for (char c : line)
      if (!allowed[static_cast<unsigned char>(c)])
        violation("a byte in the babble that no phrase holds", shown(line));

  if (haystack.size() > kSearched) return;
  auto found = [&](std::string_view w) {
    if (w.empty() || haystack.find(w) != std::string::npos) return true;
    if (w[0] < 'A' || w[0] > 'Z') return false;
    std::string lowered(w);
    lowered[0] = static_cast<char>(lowered[0] + 32);
    return haystack.find(lowered) != std::string::npos;
  };
  WordSet& checked = WordSet::emptied();  // the babble repeats its words
  for (const std::string& line : lines) {
    std::size_t start = 0;
    while (start < line.size()) {
      std::size_t stop = std::min(line.find(' ', start), line.size());
      std::string_view word = std::string_view(line).substr(start, stop - start);
      start = stop + 1;
      if (word.empty() || !checked.insert(word) || found(word)) continue;
      bool ok = false;
      for (std::string_view ending : {"...", ".", "!", "?", ",", ":", ";"})
        if (word.ends_with(ending) && found(word.substr(0, word.size() - ending.size()))) ok = true;
      if (!ok) violation("a word in the babble that is no part of a phrase", shown(word) + " in '" + shown(line) + "'");
    }
  }
}

void checkLines(const std::vector<std::string>& lines, const Settings& s) {
  const std::string indent(static_cast<std::size_t>(std::clamp<int>(s.indentWidth, 0, 80)), ' ');
  const std::string paragraph = indent + "  ";
  const std::int64_t widest = std::max<std::int64_t>(std::int64_t{s.maxColumn} - 2, 84);
  if (lines.empty() || !lines[0].starts_with(paragraph))
    violation("the first line does not begin with the indent and two spaces", lines.empty() ? "" : shown(lines[0]));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) {
      // With an indent, an empty line is the blank line of a paragraph
      // break. Without one, a wrap whose only chunk was a skipped space
      // leaves an empty line as well.
      if (!indent.empty() && !(i > 0 && i + 1 < lines.size() && lines[i + 1].starts_with(paragraph)))
        violation("an empty line that opens no paragraph", std::to_string(i));
      continue;
    }
    if (!line.starts_with(indent)) violation("a line without the indent", shown(line));
    std::size_t end = line.find_last_not_of(' ');
    std::int64_t used = end == std::string::npos ? 0 : static_cast<std::int64_t>(end + 1 - indent.size());
    if (used > widest)
      violation("a line's text runs past the wrapping column",
                std::to_string(used) + " bytes, column " + std::to_string(s.maxColumn) + ": " + shown(line));
  }
}

}  // namespace
}  // namespace jabberix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jabberix;
  using namespace jabberix::fuzz;
  ByteReader in(data, size);
  const Setup setup = readSetup(in);
  const Settings& s = setup.settings;

  ScriptedPlatform platform(setup.clock, "");
  platform.setTerminalOutput(setup.terminal);
  for (std::uint8_t k : setup.keys) platform.keys.push_back(k);
  auto state = std::make_unique<ProgramState>(platform, setup.heap);
  state->memoryBaseline = state->store.heap().freeBytes();
  initialiseDefaults(*state);
  loadPhrases(in, *state, s);
  state->settings = s;

  const PhraseStore& store = state->store;
  FUZZ_CHECK(store.count() >= 2 && store.count() <= 6000, "the phrase count within 2..6000");
  for (std::uint16_t slot = 1; slot <= store.count(); ++slot)
    FUZZ_CHECK(store.text(slot).size() <= 80, "no phrase over 80 bytes");

  mixSeedAfterOptions(state->random, platform);
  for (std::int16_t i = 0; i < s.preStirCount; ++i) stirSeed(state->random, platform);

  const std::string before = platform.written();
  platform.failWritesAfter = before.size() + outputBound(s);
  try {
    runBabble(state->store, state->random, state->flow, state->console, state->settings, state->memoryBaseline);
    platform.written();
  } catch (const IoFailure&) {
    violation("the run wrote more than its line budget allows", std::to_string(outputBound(s)) + " bytes");
  }

  const std::string& all = platform.written();
  // To a terminal no line waits for the next: every line end ends a write.
  if (setup.terminal) {
    std::size_t write = 0;
    for (std::size_t at = all.find("\r\n"); at != std::string::npos; at = all.find("\r\n", at + 2)) {
      while (write < platform.sinkWriteEnds.size() && platform.sinkWriteEnds[write] < at + 2) ++write;
      if (write == platform.sinkWriteEnds.size() || platform.sinkWriteEnds[write] != at + 2)
        violation("a line end held back from the terminal", "at byte " + std::to_string(at));
    }
  }

  // Loading messages, then the status block.
  for (const std::string& line : splitLines(before))
    if (line != "Limit reached: 6000" && line != "Out of memory. ")
      violation("an unexpected message while storing", shown(line));
  const bool pairs = s.terminalMode != TerminalMode::AnsiSequences;
  const std::string status = "\r\n" + (s.coloursOn ? colourCode(7, pairs) : "") + "Jabberix:    " +
                             (s.coloursOn ? colourCode(0, pairs) : "") + std::to_string(81 * store.count()) +
                             " bytes used.\r\nPhrases:     " + std::to_string(store.count()) +
                             "\r\nLines to go: " + std::to_string(s.lineBudget) + "\r\n\r\n";
  if (all.compare(before.size(), status.size(), status) != 0)
    violation("the status block", shown(all.substr(before.size(), status.size() + 40)));
  const Babble b = takeApart(std::string_view(all).substr(before.size() + status.size()), s);
  const FlowWriter& flow = state->flow;

  if (s.lineBudget <= 0) {
    if (b.text != "\r\n" || !b.prompts.empty()) violation("a run without a line budget babbled", shown(b.text));
    return 0;
  }

  // Line ends and pauses: every line end but the last is counted, and a
  // prompt follows each N-th count; Esc or Q there spend the budget.
  const std::vector<std::string> lines = splitLines(b.text);
  std::int64_t counted = 0;
  std::size_t prompt = 0;
  std::size_t quitAt = 0;
  for (std::size_t end = 1; end < lines.size(); ++end) {
    if (counted < std::numeric_limits<std::int32_t>::max()) ++counted;
    if (s.pauseEvery == 0 || counted % s.pauseEvery != 0) continue;
    if (prompt >= b.prompts.size() || b.prompts[prompt] != end)
      violation("a pause prompt missing after line end " + std::to_string(end),
                prompt < b.prompts.size() ? "the next one came after " + std::to_string(b.prompts[prompt]) : "");
    std::uint8_t key = prompt < setup.keys.size() ? setup.keys[prompt] : ' ';
    ++prompt;
    if (key == 27 || key == 'q' || key == 'Q') {
      counted = s.lineBudget;
      if (quitAt == 0) quitAt = end;
    }
  }
  if (prompt != b.prompts.size()) violation("a pause prompt where none was due", std::to_string(b.prompts.size()));
  FUZZ_CHECK(platform.keysRead == b.prompts.size(), "one key read at each prompt");
  FUZZ_CHECK(counted == flow.linesWritten, "every line end written is counted");
  FUZZ_CHECK(flow.linesWritten >= s.lineBudget, "the run spent its budget");
  if (quitAt != 0 && lines.size() - quitAt > 8 * 86 + 4)
    violation("the run went on after a quit key", std::to_string(lines.size() - quitAt) + " lines");

  checkLines(lines, s);
  checkWords(lines, store);

  bool counted1 = false;
  for (std::uint16_t slot = 1; slot <= store.count(); ++slot) {
    const unsigned cached = store.wordCount(slot);
    if (cached == 0) continue;
    counted1 = true;
    if (cached != wordCountOf(store.text(slot)) || cached > 41)
      violation("a cached word count that is not the phrase's",
                std::to_string(cached) + " for '" + shown(store.text(slot)) + "'");
  }
  FUZZ_CHECK(counted1, "a babble counts the words of the phrases it draws");
  return 0;
}
