// Source-file loading, with and without /R (stripToWords), in whole runs.
//
// Input: the text of a source file. It is laid out as SRC in a tree in
// memory and loaded twice: "/FSRC /TEST" with the whole heap, and "/R /FSRC /TEST"
// with a heap of only a few blocks, so that memory runs short. Both are
// loaded again with --utf8: on ASCII text the output is the same; on
// well-formed UTF-8 every phrase is well-formed and at most 80 bytes, and
// under /R made of letters, marks and spaces only.
//
// Invariants: status 0; on standard error at most the one line that tells
// of text passed over, and the one that tells of lines cut at 255 bytes,
// with their count (all the file's lines longer than that, by the line
// reader's rules, or no more of them when text was passed over); only the messages a load writes ("Parsing: SRC",
// at most one "Out of memory. " and one "Source File #1: SRC"); every line
// end CR LF; each stored phrase in its stored form (at most 80 bytes,
// trimmed) and made of the file's own bytes and spaces, of letters and
// spaces only under /R; a file that gave more than one phrase announced;
// memory short only when the heap is spent; and the words of the phrases
// are the words of the file in order, each phrase a run of consecutive
// words, the last of a phrase cut to 80 bytes possibly shortened (and the
// word of a whole line of 255 bytes without its last byte, after a
// hand-over of a buffer of one space), and no word lost unless a phrase was
// cut or memory ran short.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/program.h"
#include "fuzz_support.h"
#include "support/scripted_platform.h"
#include "support/text_checks.h"
#include "util/strings.h"
#include "util/utf8.h"

namespace jabberix::fuzz {
namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

/// A word without the backspaces at its ends, which trimming may take.
std::string_view bare(std::string_view word) {
  while (!word.empty() && word.front() == '\b') word.remove_prefix(1);
  while (!word.empty() && word.back() == '\b') word.remove_suffix(1);
  return word;
}

std::vector<std::string> wordsOf(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t stop = text.find(' ', start);
    if (stop == std::string_view::npos) stop = text.size();
    std::string_view w = bare(text.substr(start, stop - start));
    if (!w.empty()) words.emplace_back(w);
    start = stop + 1;
  }
  return words;
}

/// The line with tabs and hyphens made spaces and every byte but letters
/// and spaces dropped.
std::string lettersAndSpaces(std::string_view line) {
  std::string out;
  for (char c : line) {
    if (c == '\t' || c == '-') c = ' ';
    if (c == ' ' || isLetter(c)) out.push_back(c);
  }
  return out;
}

void checkLoad(std::string_view text, bool strip, std::uint32_t heap) {
  std::vector<std::string> arguments = {"/FSRC", "/TEST"};
  if (strip) arguments.insert(arguments.begin(), "/R");
  ScriptedPlatform platform(7, "");
  platform.memoryFiles().file("SRC", text);
  const int status = runProgram(platform, arguments, heap);
  const std::string& out = platform.written();
  // Standard error may only tell of text passed over for want of room, and
  // of lines cut.
  const bool passedOver = occurrences(platform.errors, "passed over") == 1;
  const std::size_t cut = toldCutLines(platform.errors, "SRC");
  const std::size_t cutNotes = occurrences(platform.errors, " longer than 255 bytes ");
  if (status != 0 || !withoutComplaints(platform.errors, "SRC:").empty() ||
      occurrences(platform.errors, "\n") != (passedOver ? 1u : 0u) + cutNotes || cutNotes != (cut != 0 ? 1u : 0u) ||
      (passedOver ? cut > longLines(text) : cut != longLines(text)))
    violation("the load ended with status " + std::to_string(status), shown(platform.errors + out, 2000));
  if (!lineEndsPaired(out)) violation("a lone CR or LF in the output", shown(out, 4000));
  RunOutput run = parseRunOutput(out, false);
  FUZZ_CHECK(run.listing, "the test listing was written");

  // Messages: the pattern, then short memory, then the announcement.
  std::size_t m = 0;
  FUZZ_CHECK(m < run.messages.size() && run.messages[m] == "Parsing: SRC", "the pattern is announced first");
  ++m;
  bool outOfMemory = m < run.messages.size() && run.messages[m] == "Out of memory. ";
  if (outOfMemory) ++m;
  bool announced = m < run.messages.size() && run.messages[m] == "Source File #1: SRC";
  if (announced) ++m;
  if (m != run.messages.size()) violation("an unexpected loading message", shown(run.messages[m]));

  const std::vector<std::string>& phrases = run.phrases;
  FUZZ_CHECK(phrases.size() >= 2 && phrases[0] == kBuiltIn1 && phrases[1] == kBuiltIn2,
             "the built-in phrases lead the store");
  const std::uint64_t used = 81ull * phrases.size();
  FUZZ_CHECK(used <= heap, "the phrases fit the heap");
  if (outOfMemory) FUZZ_CHECK(heap - used <= 81, "memory runs short only when 81 bytes or fewer are free");
  if (phrases.size() > 3 && !announced) violation("a file of several phrases was not announced");

  std::string_view content = text.substr(0, std::min(text.find('\x1a'), text.size()));
  bool inContent[256] = {};
  for (char c : content) inContent[static_cast<unsigned char>(c)] = true;
  std::vector<std::string> words;
  for (const std::string& line : textLines(text)) {
    for (std::string& w : wordsOf(strip ? lettersAndSpaces(line) : line)) words.push_back(std::move(w));
  }

  // reach[q]: the phrases so far can have taken exactly the first q words.
  // A phrase takes the next run of words; after one cut to 80 bytes the
  // words its cut dropped are passed over too.
  std::vector<char> reach(words.size() + 1, 0);
  reach[0] = 1;
  for (std::size_t slot = 2; slot < phrases.size(); ++slot) {
    const std::string& p = phrases[slot];
    if (!isStoredForm(p)) violation("a stored phrase not in its stored form", shown(p));
    for (char c : p) {
      if (c == ' ') continue;
      if (strip ? !isLetter(c) : !inContent[static_cast<unsigned char>(c)])
        violation("a phrase byte that is not the file's", shown(p));
    }
    const std::vector<std::string> pw = wordsOf(p);
    const bool mayBeCut = p.size() == 80;
    auto fitsAt = [&](std::size_t j) {
      if (j + pw.size() > words.size()) return false;
      for (std::size_t k = 0; k + 1 < pw.size(); ++k)
        if (pw[k] != words[j + k]) return false;
      const std::string& last = words[j + pw.size() - 1];
      if (mayBeCut) return last.starts_with(pw.back());
      // A word that is a whole line fills the phrase buffer. After a
      // hand-over of a buffer of one space, which stores nothing and leaves
      // the space, the word loses its last byte, and the trimming takes the
      // backspaces that byte had kept: the phrase, shorter than 80 bytes,
      // is that word alone, cut and trimmed.
      if (last.size() == kTextBound && pw.size() == 1 &&
          pw.back() == bare(std::string_view(last).substr(0, kTextBound - 1)))
        return true;
      return last == pw.back();
    };
    std::vector<char> next(words.size() + 1, 0);
    bool any = false;
    for (std::size_t q = 0; q <= words.size(); ++q) {
      if (!reach[q] || (!pw.empty() && !fitsAt(q))) continue;
      next[q + pw.size()] = 1;
      any = true;
    }
    if (!any)
      violation("a phrase that is not the next run of the file's words",
                "slot " + std::to_string(slot + 1) + ": '" + shown(p) + "'");
    if (mayBeCut) {
      for (std::size_t q = 1; q <= words.size(); ++q) next[q] = next[q] || next[q - 1];
    }
    reach.swap(next);
  }
  if (!outOfMemory && !reach[words.size()])
    violation("words of the file are missing from the phrases", std::to_string(words.size()) + " words");
}

}  // namespace
}  // namespace jabberix::fuzz

namespace jabberix::fuzz {
namespace {

void checkUtf8Load(std::string_view text, bool strip, std::uint32_t heap) {
  std::vector<std::string> arguments = {"/FSRC", "/TEST"};
  if (strip) arguments.insert(arguments.begin(), "/R");
  std::string outputs[2];
  for (bool utf8 : {false, true}) {
    ScriptedPlatform platform(7, "");
    platform.memoryFiles().file("SRC", text);
    LongSettings settings;
    settings.utf8 = utf8;
    runProgram(platform, arguments, heap, false, settings);
    outputs[utf8] = platform.written();
  }
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
  if (ascii && outputs[0] != outputs[1]) violation("--utf8 changed a load of ASCII text", shown(outputs[1], 2000));
  if (!test_support::wellFormedUtf8(text)) return;
  const RunOutput run = parseRunOutput(outputs[1], false);
  for (const std::string& phrase : run.phrases) {
    if (phrase.size() > 80 || !test_support::wellFormedUtf8(phrase))
      violation("--utf8: a phrase that is not well-formed UTF-8 of at most 80 bytes", shown(phrase));
    if (!strip) continue;
    for (std::size_t at = 0; at < phrase.size();) {
      const Utf8Char c = utf8CharAt(phrase, at);
      if (c.code != ' ' && !isUnicodeLetterOrMark(c.code) && phrase != kBuiltIn1 && phrase != kBuiltIn2)
        violation("--utf8 /R: a phrase holds what is no letter, mark or space", shown(phrase));
      at += c.size;
    }
  }
}

}  // namespace
}  // namespace jabberix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace jabberix::fuzz;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkLoad(text, false, 655360);
  checkLoad(text, true, static_cast<std::uint32_t>(162 + 81 * (size % 16) + (size / 16) % 2));
  checkUtf8Load(text, false, 655360);
  checkUtf8Load(text, true, static_cast<std::uint32_t>(162 + 81 * (size % 16) + (size / 16) % 2));
  return 0;
}
