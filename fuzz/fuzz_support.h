// What the fuzz targets share: a byte reader for structured inputs and the
// checks of a run's output that hold whatever the input was. The files a
// run reads are a tree in memory (support/memory_file_tree.h).
//
// The checks state the output's layout on their own (the colour codes, the
// prompt, the status block), so that they do not lean on the code they
// check. A violated invariant aborts, which libFuzzer reports as a crash
// and keeps the input that caused it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace jabberix::fuzz {

/// Writes what was violated and the detail to standard error and aborts.
[[noreturn]] void violation(std::string_view what, std::string_view detail = {});

#define FUZZ_CHECK(condition, what)                                   \
  do {                                                                \
    if (!(condition)) ::jabberix::fuzz::violation((what), #condition); \
  } while (0)

/// A printable rendering of bytes for failure reports.
std::string shown(std::string_view bytes, std::size_t limit = 400);

/// Where a or b first stands in text from `from` on, or npos. One pass of
/// its own: the library's find_first_of calls memchr for every byte, and
/// under the sanitizers each call costs more than the compare.
inline std::size_t findEither(std::string_view text, char a, char b, std::size_t from = 0) {
  for (std::size_t i = from; i < text.size(); ++i)
    if (text[i] == a || text[i] == b) return i;
  return std::string_view::npos;
}

/// How often needle occurs in text.
inline std::size_t occurrences(std::string_view text, std::string_view needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

/// The lines longer than 255 bytes, as the line reader ends lines: CR, LF
/// or CR LF, and byte 26 ends the text.
std::size_t longLines(std::string_view text);

/// The count of lines cut that standard error tells for the source, or 0
/// when it tells none.
std::size_t toldCutLines(const std::string& errors, std::string_view source);

/// Standard error without its complaints: the lines "jabberix: ..." (each
/// ended by a line feed, with no other line end in it) that every hold
/// `needle`, are taken out; what is left is returned. A complaint line
/// without the needle stays.
std::string withoutComplaints(std::string_view errors, std::string_view needle = "");

/// Reads structured input byte by byte; past the end every byte reads 0.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint16_t u16() {
    std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
  }
  std::uint32_t u32() {
    std::uint32_t low = u16();
    return low | (std::uint32_t{u16()} << 16);
  }
  /// Up to n bytes, fewer at the end.
  std::string bytes(std::size_t n);
  bool atEnd() const { return pos_ >= size_; }
  std::string rest() { return bytes(size_ - pos_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The program's output, stated independently of the code that writes it.

inline constexpr std::string_view kPrompt = "[Pause- Space=Continue, Q=Quit]";
inline constexpr std::string_view kBuiltIn1 = "Daro, blab, this is simply the sample phrase for Jabberix";
inline constexpr std::string_view kBuiltIn2 = "Jabberix is the bumbling, babbling sibling to Brisk-Blurbs";

/// The bytes of a colour role: an ECMA-48 sequence, or the byte 3 and the
/// role's digit.
std::string colourCode(unsigned role, bool pairs);

/// The prompt's erasure: backspace, space, backspace for each of its bytes.
const std::string& promptErasure();

/// Every carriage return is followed by a line feed and every line feed
/// follows a carriage return. allowCutEnd: a last lone carriage return is
/// fine (the output was cut off there).
bool lineEndsPaired(std::string_view bytes, bool allowCutEnd = false);

/// Trimming as the program trims: spaces and backspaces at both ends.
std::string_view trimmed(std::string_view text);

/// A stored phrase as the store keeps one: at most 80 bytes, no line end,
/// no leading space or backspace, and a trailing one only where the cut to
/// 80 bytes left it.
bool isStoredForm(std::string_view phrase);

/// A whole run of the program (runProgram), taken apart.
struct RunOutput {
  std::vector<std::string> messages;  ///< the lines between banner and listing or status block
  bool listing = false;               ///< test mode: the phrase listing
  std::vector<std::string> phrases;   ///< the listed phrases, slot 1 first
  unsigned listingPauses = 0;
  bool statusBlock = false;           ///< babble mode: the status block was written
  std::int64_t bytesUsed = 0;
  std::int64_t phraseCount = 0;
  std::int64_t linesToGo = 0;         ///< or words, sentences, paragraphs to go
  std::string budgetUnit;             ///< "Lines", "Words", "Sentences" or "Paragraphs"
  std::string babble;                 ///< everything after the status block
  bool cut = false;                   ///< the output ended before the layout did
};

/// Takes apart the output of runProgram and aborts on any departure from
/// its layout: the banner, loading messages only of the known kinds, then
/// the listing (slots in order, each count 0, a pause after every 20th line)
/// or the status block. truncated: the output may stop anywhere (a run that
/// was cut off by a write limit); what is there must still fit the layout.
RunOutput parseRunOutput(std::string_view out, bool truncated);

/// The checks every babble (after its status block) passes: line ends in
/// pairs, and, unless cut off, the final line end and colour reset.
void checkBabbleTail(const RunOutput& run);

/// The lines of a text, worked out here on their own: CR, LF or CR LF ends
/// a line, byte 26 or the physical end ends the text; each line keeps its
/// first 255 bytes.
std::vector<std::string> textLines(std::string_view text);

}  // namespace jabberix::fuzz
