/*
 * Shared tools for the fuzz checks: reading the input, showing bytes legibly, building the colour
 * codes and erasures expected in output, and taking a whole run's output apart. The parser goes
 * through the output once, front to back: banner, messages, then either a phrase listing or a
 * status block followed by the babble. What it finds lands in a RunOutput, whose cut flag and
 * budget checkBabbleTail relies on, so parsing comes first. A departure from the expected form
 * ends the process through violation, while output declared truncated may stop inside an expected
 * piece and is returned as far as it was read.
 */
#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "driver/program.h"
#include "util/strings.h"

namespace jabberix::fuzz {

// Ends in abort, so control never comes back to the caller. Checks below count on that: they go on
// as if the condition held, and some have no return after the call.
void violation(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "\njabberix fuzz: invariant violated: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!detail.empty()) std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size()), detail.data());
  std::fflush(stderr);
  std::abort();
}

// The limit counts input bytes, not the characters written, so an escaped byte takes four
// characters but uses up one. The backslash is escaped too, which keeps a literal "\x0a" in the
// text distinct from a line feed.
std::string shown(std::string_view bytes, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 32 && c < 127 && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  if (bytes.size() > limit) out += "...";
  return out;
}

std::string ByteReader::bytes(std::size_t n) {
  // A position past the end counts as the end, so the subtraction cannot wrap. With 10 bytes,
  // position 8 and n = 5, two bytes are returned.
  n = std::min(n, size_ - std::min(pos_, size_));
  std::string out(reinterpret_cast<const char*>(data_) + pos_, n);
  pos_ += n;
  return out;
}

std::string colourCode(unsigned role, bool pairs) {
  static constexpr std::string_view kAnsi[8] = {
      "\x1b[00;37m", "\x1b[00;01;36m", "\x1b[00;01;33m", "\x1b[00;35m",
      "\x1b[00;01;37m", "\x1b[00;32m", "\x1b[01;05;31m", "\x1b[00;01;4m",
  };
  // The braces build a string of exactly two characters, the byte 3 and a digit. Roles wrap at 8
  // in both forms, so role 9 gives the digit 1.
  if (pairs) return std::string{'\x03', static_cast<char>('0' + role % 8)};
  return std::string(kAnsi[role % 8]);
}

const std::string& promptErasure() {
  static const std::string erasure = [] {
    std::string out;
    // One step back, a space over the character, and one step back again, for each byte of the
    // prompt.
    for (std::size_t i = 0; i < kPrompt.size(); ++i) out += "\b \b";
    return out;
  }();
  return erasure;
}

// True when each CR is followed at once by LF and no LF stands alone. A CR as the very last byte
// is judged by allowCutEnd, since a cut may have fallen between the two.
bool lineEndsPaired(std::string_view bytes, bool allowCutEnd) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      if (i + 1 == bytes.size()) return allowCutEnd;
      if (bytes[i + 1] != '\n') return false;
      // Steps over the LF of the pair, which the next round would otherwise take for a lone one.
      ++i;
    } else if (bytes[i] == '\n') {
      return false;
    }
  }
  return true;
}

// Strips spaces and backspaces from both ends. The result is a view into the caller's bytes, and
// empty when there is nothing else in them.
std::string_view trimmed(std::string_view text) {
  auto trimmedByte = [](char c) { return c == ' ' || c == '\b'; };
  while (!text.empty() && trimmedByte(text.back())) text.remove_suffix(1);
  while (!text.empty() && trimmedByte(text.front())) text.remove_prefix(1);
  return text;
}

bool isStoredForm(std::string_view phrase) {
  if (phrase.size() > 80) return false;
  if (findEither(phrase, '\r', '\n') != std::string_view::npos) return false;
  if (phrase.empty()) return true;
  if (phrase.front() == ' ' || phrase.front() == '\b') return false;
  // Only a phrase of exactly 80 bytes may end in a space or backspace; at the front there is no
  // such exception.
  if ((phrase.back() == ' ' || phrase.back() == '\b') && phrase.size() != 80) return false;
  return true;
}

namespace {

// substr stops at the end of s, so a text shorter than the prefix compares unequal instead of
// being read past its end.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

/// A decimal number written as the program writes numbers: no leading
/// zeros or spaces, a minus sign first when negative.
bool canonicalNumber(std::string_view text, std::int64_t& value) {
  std::string_view digits = text;
  bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  // Twelve digits at most keep the sum below far inside 64 bits.
  if (digits.empty() || digits.size() > 12) return false;
  if (digits.size() > 1 && digits.front() == '0') return false;
  std::int64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  // "-0" is refused, as zero has one spelling only. The value is written on success alone, so a
  // failed call leaves the caller's number as it was.
  if (negative && v == 0) return false;
  value = negative ? -v : v;
  return true;
}

// A read position that only moves forward: a take or line that returns false leaves it where it
// was. It holds a view, so the output must outlive it.
class Cursor {
 public:
  Cursor(std::string_view s, bool truncated) : s_(s), truncated_(truncated) {}

  bool atEnd() const { return i_ >= s_.size(); }
  std::string_view rest() const { return s_.substr(i_); }

  /// Takes the literal, or reports a cut (false) when the output stops
  /// inside it; any other departure is a violation.
  bool take(std::string_view literal, std::string_view what) {
    std::string_view r = rest();
    if (startsWith(r, literal)) {
      i_ += literal.size();
      return true;
    }
    // A cut is accepted only if everything left is a beginning of the literal. With "abc"
    // expected, a remaining "ab" is a cut, but "ax" is a violation even in truncated output.
    if (truncated_ && r.size() < literal.size() && startsWith(literal, r)) return false;
    violation(what, "expected '" + shown(literal) + "' at byte " + std::to_string(i_) + ", found '" +
                        shown(r.substr(0, 120)) + "'");
  }

  /// Takes whichever of the literals comes next.
  bool takeOneOf(const std::vector<std::string>& literals, std::string_view what) {
    std::string_view r = rest();
    // The first match wins, so a literal that begins another one in the list would have to come
    // after it.
    for (const std::string& literal : literals) {
      if (startsWith(r, literal)) {
        i_ += literal.size();
        return true;
      }
    }
    if (truncated_) {
      for (const std::string& literal : literals)
        if (r.size() < literal.size() && startsWith(literal, r)) return false;
    }
    violation(what, "at byte " + std::to_string(i_) + ": '" + shown(r.substr(0, 160)) + "'");
  }

  /// The bytes up to the next CR LF, which is taken too; false when the
  /// output stops first (allowed only when truncated).
  bool line(std::string& out) {
    std::size_t end = s_.find("\r\n", i_);
    if (end == std::string_view::npos) {
      if (!truncated_) violation("a line without its CR LF end", shown(rest()));
      return false;
    }
    out.assign(s_.substr(i_, end - i_));
    // The search above stops at the first CR LF, so "a\r\r\n" yields "a\r" here, and its stray CR
    // is caught.
    if (findEither(out, '\r', '\n') != std::string::npos)
      violation("a lone CR or LF inside a line", shown(out));
    i_ = end + 2;
    return true;
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
  bool truncated_;
};

bool isMessage(std::string_view line) {
  auto quoted = [&](std::string_view prefix) {
    // The two extra bytes make the opening and closing quote different characters; a single quote
    // after the prefix does not pass.
    return startsWith(line, prefix) && line.size() >= prefix.size() + 2 && line[prefix.size()] == '"' &&
           line.back() == '"';
  };
  return startsWith(line, "Parsing: ") || startsWith(line, "Source File #") || quoted("File not found: ") ||
         quoted("Too many nested scripts: ") || line == "Limit reached: 6000" || line == "Out of memory. ";
}

/// The pause prompt as it stands in the output: its colour codes when
/// colours are on, the prompt, and the erasure after the key.
std::vector<std::string> pauseBlocks(unsigned rememberedRole) {
  std::vector<std::string> blocks;
  // Both code forms are listed, then the prompt without colour, because the output alone does not
  // tell the parser which mode was on.
  for (bool pairs : {false, true})
    blocks.push_back(colourCode(3, pairs) + std::string(kPrompt) + colourCode(rememberedRole, pairs) +
                     promptErasure());
  blocks.push_back(std::string(kPrompt) + promptErasure());
  return blocks;
}

}  // namespace

// Each piece must come in its fixed order. As soon as the cursor reports a cut, the fields filled
// so far are returned with the cut flag set, and later ones keep their initial values.
RunOutput parseRunOutput(std::string_view out, bool truncated) {
  RunOutput run;
  Cursor cur(out, truncated);
  auto cut = [&]() {
    run.cut = true;
    return run;
  };
  if (!cur.take(std::string(kBanner) + "\r\n", "the banner line")) return cut();

  std::string line;
  std::int64_t lastAnnounced = 0;
  for (;;) {
    if (cur.atEnd()) return run;  // a run ended by a missing source file
    if (!cur.line(line)) return cut();
    if (line.empty()) {
      run.statusBlock = true;
      break;
    }
    // The first listing line stays in `line`, where the listing loop below picks it up.
    if (startsWith(line, "1: (")) {
      run.listing = true;
      break;
    }
    if (!isMessage(line)) violation("a line of an unknown kind before the listing or status block", shown(line));
    if (startsWith(line, "Source File #")) {
      // 13 is the length of "Source File #". In "Source File #12: x" the colon is found at 15,
      // leaving the two digits "12".
      std::size_t colon = line.find(": ", 13);
      std::int64_t n = 0;
      if (colon == std::string::npos || !canonicalNumber(std::string_view(line).substr(13, colon - 13), n))
        violation("a malformed announcement", shown(line));
      // Numbers may skip but not repeat or fall, and the first must be at least 1.
      if (n <= lastAnnounced) violation("announcement numbers do not go up", shown(line));
      lastAnnounced = n;
    }
    run.messages.push_back(line);
  }

  if (run.listing) {
    static const std::vector<std::string> pauses = pauseBlocks(0);
    // Each round checks the line already read, then fetches the next, so the slot number and the
    // line stay in step.
    for (std::size_t slot = 1;; ++slot) {
      std::string prefix = std::to_string(slot) + ": (0) ";
      if (!startsWith(line, prefix)) violation("a listing line out of order or with a count", shown(line));
      run.phrases.push_back(line.substr(prefix.size()));
      if (slot % 20 == 0) {
        if (!cur.takeOneOf(pauses, "the pause after a 20th listing line")) return cut();
        ++run.listingPauses;
      }
      if (cur.atEnd()) break;
      // A pause in colour leaves the terminal's default rendition last.
      if (run.listingPauses > 0 && cur.rest() == "\x1b[0m") break;
      if (!cur.line(line)) return cut();
    }
    return run;
  }

  // The status block; its first, empty line has been read.
  static const std::vector<std::string> labels = [] {
    std::vector<std::string> all = {"Jabberix:    "};
    for (bool pairs : {false, true}) all.push_back(colourCode(7, pairs) + "Jabberix:    " + colourCode(0, pairs));
    return all;
  }();
  if (!cur.takeOneOf(labels, "the status block's first label")) return cut();
  if (!cur.line(line)) return cut();
  const std::string_view used = " bytes used.";
  // The length is compared first, because the subtraction would wrap on a line shorter than the
  // suffix.
  if (line.size() < used.size() || line.substr(line.size() - used.size()) != used ||
      !canonicalNumber(std::string_view(line).substr(0, line.size() - used.size()), run.bytesUsed))
    violation("the bytes-used line", shown(line));
  if (!cur.line(line)) return cut();
  if (!startsWith(line, "Phrases:     ") || !canonicalNumber(std::string_view(line).substr(13), run.phraseCount))
    violation("the phrase-count line", shown(line));
  if (!cur.line(line)) return cut();
  // The line budget, or the budget of the command line in its place.
  bool budgetLine = false;
  for (std::string_view label : {"Lines to go: ", "Words to go: ", "Sentences to go: ", "Paragraphs to go: "}) {
    if (startsWith(line, label)) {
      // Only the line budget may be zero or negative; the other units need at least 1. Whatever
      // the unit, the number goes into linesToGo, and budgetUnit keeps the label's first word,
      // such as "Words".
      budgetLine = canonicalNumber(std::string_view(line).substr(label.size()), run.linesToGo) &&
                   (label == "Lines to go: " || run.linesToGo >= 1);
      run.budgetUnit = label.substr(0, label.find(' '));
    }
  }
  if (!budgetLine) violation("the lines-to-go line", shown(line));
  if (!cur.line(line)) return cut();
  if (!line.empty()) violation("the status block's last line is not empty", shown(line));
  run.babble = std::string(cur.rest());
  // Truncated output counts as cut even if the babble happens to end well, which spares it the
  // ending checks in checkBabbleTail.
  run.cut = truncated;
  return run;
}

// Counts the lines over 255 bytes in the text before the first 0x1a byte, line ends not included:
// 255 bytes do not count, 256 do.
std::size_t longLines(std::string_view text) {
  text = text.substr(0, std::min(text.find('\x1a'), text.size()));
  std::size_t count = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    if (end > 255) ++count;
    text.remove_prefix(end);
    if (text.starts_with("\r\n")) {
      text.remove_prefix(2);
    } else if (!text.empty()) {
      text.remove_prefix(1);
    }
  }
  return count;
}

// Returns the number that directly follows the source's name in the first matching complaint about
// lines longer than 255 bytes, or 0 when there is none.
std::size_t toldCutLines(const std::string& errors, std::string_view source) {
  const std::string start = "jabberix: " + std::string(source) + ": ";
  for (std::size_t at = errors.find(start); at != std::string::npos; at = errors.find(start, at + 1)) {
    const std::size_t end = errors.find('\n', at);
    const std::string line = errors.substr(at, end - at);
    if (line.find(" longer than 255 bytes ") != std::string::npos) return std::stoul(line.substr(start.size()));
  }
  return 0;
}

std::string withoutComplaints(std::string_view errors, std::string_view needle) {
  std::string left;
  while (!errors.empty()) {
    std::size_t end = errors.find('\n');
    std::string_view line = errors.substr(0, end == std::string_view::npos ? errors.size() : end + 1);
    errors.remove_prefix(line.size());
    // A line is dropped only if it has the program's prefix, a finishing LF, no CR and the needle.
    // An unfinished last line is therefore kept.
    const bool complaint = line.starts_with("jabberix: ") && line.ends_with("\n") &&
                           line.find('\r') == std::string_view::npos && line.find(needle) != std::string_view::npos;
    if (!complaint) left.append(line);
  }
  return left;
}

void checkBabbleTail(const RunOutput& run) {
  const std::string& b = run.babble;
  if (!lineEndsPaired(b, run.cut)) violation("a lone CR or LF in the babble", shown(b));
  if (run.cut) return;
  // After ANSI sequences the terminal's default rendition comes last.
  static const std::vector<std::string> endings = {"\r\n", "\r\n" + colourCode(0, false) + "\x1b[0m",
                                                   "\r\n" + colourCode(0, true)};
  bool ends = false;
  for (const std::string& e : endings) {
    if (b.size() >= e.size() && b.compare(b.size() - e.size(), e.size(), e) == 0) ends = true;
    // Without a budget the babble must be one of the endings and nothing more, so the whole text
    // is compared.
    if (run.linesToGo <= 0 && b == e) return;
  }
  if (run.linesToGo <= 0) violation("a run with no line budget babbled", shown(b));
  if (!ends) violation("the babble does not end with a line end and the colour reset", shown(b.substr(b.size() - std::min<std::size_t>(b.size(), 80))));
}

// Splits at CR LF, a lone CR or a lone LF, up to the first 0x1a byte. A final line end adds no
// empty line: "a\r\nb\n" gives "a" and "b", while "a\n\rb" has an empty line between them.
std::vector<std::string> textLines(std::string_view text) {
  std::vector<std::string> lines;
  text = text.substr(0, std::min(text.find('\x1a'), text.size()));
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t stop = std::min(findEither(text, '\r', '\n', i), text.size());
    lines.emplace_back(text.substr(i, std::min<std::size_t>(stop - i, kTextBound)));
    // Goes on from the line end, not from where the copy stopped, so bytes past kTextBound are
    // dropped instead of becoming a line of their own.
    i = stop;
    if (i < text.size()) {
      const bool cr = text[i++] == '\r';
      if (cr && i < text.size() && text[i] == '\n') ++i;
    }
  }
  return lines;
}

}  // namespace jabberix::fuzz
