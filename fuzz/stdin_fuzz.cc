// Standard-input sentences (/INPUT), in whole runs.
//
// Input: a flags byte, a repeat byte, then the text of standard input.
//   flags bit 0: a second /INPUT follows the first (it finds the input at
//                its end);
//   flags bit 1: a heap of only 162 + 81 * (flags >> 3) bytes, plus one
//                when bit 2 is set, so that blocks run out;
//   repeat:      from 248 on, standard input is the text 2^(repeat - 247)
//                times over (at most 32 KiB), so that the store can fill up;
//                below that the text once.
// The run is "/INPUT [/INPUT] /TEST".
//
// Invariants: status 0; no message at all but, on standard error, the one
// line that tells of text passed over and the one that tells of lines cut
// at 255 bytes, with their count (as the source fuzzer checks it); every line end CR LF; and the
// listing after the built-in phrases is exactly the sentences of the input
// as they are defined: the text between two sentence marks of the lines
// (each trimmed and ended by one space), stored trimmed and cut to 80 bytes
// when the text is not empty, none stored after the store is full or the
// heap spent, the text after the last mark dropped, and then a last phrase
// of two bytes or fewer taken back, once per /INPUT.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/program.h"
#include "fuzz_support.h"
#include "support/scripted_platform.h"

namespace jabberix::fuzz {
namespace {

bool isMark(char c) { return c == '.' || c == ';' || c == '!' || c == '?'; }

/// The phrases the loads must leave in the store.
std::vector<std::string> expectedPhrases(std::string_view input, unsigned loads, std::uint32_t heap) {
  std::vector<std::string> store = {std::string(kBuiltIn1), std::string(kBuiltIn2)};
  auto freeBytes = [&] { return static_cast<std::int64_t>(heap) - 81 * static_cast<std::int64_t>(store.size()); };
  std::vector<std::string> lines = textLines(input);
  for (unsigned load = 0; load < loads; ++load) {
    std::string sentence;
    bool storing = true;
    if (load == 0) {
      for (const std::string& whole : lines) {
        // The trimmed line and, when it is shorter than 255 bytes, a space:
        // the runs between marks go into the sentence (up to 255 bytes of
        // it), and each mark ends a sentence that is not empty.
        const std::string_view line = trimmed(whole);
        std::size_t i = 0;
        for (;;) {
          std::size_t stop = i;
          while (stop < line.size() && !isMark(line[stop])) ++stop;
          sentence.append(line.substr(i, std::min(stop - i, 255 - sentence.size())));
          if (stop == line.size()) break;
          i = stop + 1;
          if (sentence.empty()) continue;
          if (store.size() >= 6000 || freeBytes() <= 81) {
            storing = false;
            break;
          }
          store.emplace_back(trimmed(sentence).substr(0, 80));
          sentence.clear();
        }
        if (!storing) break;
        if (line.size() < 255 && sentence.size() < 255) sentence.push_back(' ');
      }
    }
    if (store.back().size() <= 2) store.pop_back();
  }
  return store;
}

}  // namespace
}  // namespace jabberix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jabberix;
  using namespace jabberix::fuzz;
  ByteReader in(data, size);
  const std::uint8_t flags = in.byte();
  const std::uint8_t repeat = in.byte();
  const std::string text = in.rest();
  std::string input;
  const unsigned copies = repeat < 248 ? 1u : 1u << (repeat - 247u);
  for (unsigned i = 0; i < copies && input.size() + text.size() <= 32768; ++i) input += text;

  const unsigned loads = (flags & 1) != 0 ? 2 : 1;
  const std::uint32_t heap = (flags & 2) != 0 ? 162u + 81u * (flags >> 3) + ((flags >> 2) & 1u) : 655360u;
  std::vector<std::string> arguments(loads, "/INPUT");
  arguments.push_back("/TEST");

  ScriptedPlatform platform(11, input);
  const int status = runProgram(platform, arguments, heap);
  const std::string& out = platform.written();
  // Standard error may only tell of text passed over for want of room, and
  // of lines cut.
  const bool passedOver = occurrences(platform.errors, "passed over") == 1;
  const std::size_t cut = toldCutLines(platform.errors, "standard input");
  const std::size_t cutNotes = occurrences(platform.errors, " longer than 255 bytes ");
  if (status != 0 || !withoutComplaints(platform.errors, "standard input:").empty() ||
      occurrences(platform.errors, "\n") != (passedOver ? 1u : 0u) + cutNotes || cutNotes != (cut != 0 ? 1u : 0u) ||
      (passedOver ? cut > longLines(input) : cut != longLines(input)))
    violation("the run ended with status " + std::to_string(status), shown(platform.errors + out, 2000));
  if (!lineEndsPaired(out)) violation("a lone CR or LF in the output", shown(out, 4000));
  RunOutput run = parseRunOutput(out, false);
  FUZZ_CHECK(run.listing, "the test listing was written");
  if (!run.messages.empty()) violation("standard input wrote a message", shown(run.messages.front()));
  FUZZ_CHECK(run.phrases.size() <= 6000, "more than 6000 phrases");

  const std::vector<std::string> expected = expectedPhrases(input, loads, heap);
  for (std::size_t i = 0; i < std::max(expected.size(), run.phrases.size()); ++i) {
    std::string_view got = i < run.phrases.size() ? std::string_view(run.phrases[i]) : "(none)";
    std::string_view want = i < expected.size() ? std::string_view(expected[i]) : "(none)";
    if (i >= run.phrases.size() || i >= expected.size() || got != want)
      violation("the stored sentences differ from the input's",
                "slot " + std::to_string(i + 1) + ": stored '" + shown(got) + "', expected '" + shown(want) + "'");
  }
  for (const std::string& p : run.phrases)
    if (!isStoredForm(p)) violation("a stored phrase not in its stored form", shown(p));
  return 0;
}
