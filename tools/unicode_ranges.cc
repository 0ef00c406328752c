// Writes util/unicode_ranges.inc: the Unicode properties that --utf8 asks
// about, as utf8proc answers them, for the program to carry
// (util/unicode_table.cc) instead of the whole library. The
// properties become ranges of code points that share them, and the simple
// upper case a list of pairs.
//
// Usage: unicode_ranges OUTPUT   (the build's target unicode-ranges runs it
// on the file in the source tree)

#include <utf8proc.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/utf8proc_answers.h"

namespace {

constexpr char32_t kLastCode = 0x10FFFF;

/// The byte of util/unicode_table.cc's PropertyRange.
unsigned propertiesOf(char32_t code) {
  namespace library = jabberix::utf8proc_answers;
  return library::columns(code) | (library::isLetterOrMark(code) ? 4U : 0U) | (library::isSpace(code) ? 8U : 0U);
}

/// The entries, a few to a line.
class Entries {
 public:
  Entries(std::ostream& out, unsigned perLine) : out_(out), perLine_(perLine) {}
  void add(const char* entry) {
    out_ << (count_ % perLine_ == 0 ? "\n    " : " ") << entry << ',';
    ++count_;
  }

 private:
  std::ostream& out_;
  unsigned perLine_;
  unsigned count_ = 0;
};

std::string ranges() {
  std::ostringstream out;
  char entry[32];
  out << "// Code points from `first` to the next range's first, and their properties.\n"
      << "constexpr PropertyRange kPropertyRanges[] = {";
  Entries entries(out, 6);
  unsigned last = 0x100;  // no byte of the properties
  for (char32_t code = 0; code <= kLastCode; ++code) {
    const unsigned properties = propertiesOf(code);
    if (properties == last) continue;
    std::snprintf(entry, sizeof entry, "{0x%04X, %u}", static_cast<unsigned>(code), properties);
    entries.add(entry);
    last = properties;
  }
  out << "\n};\n\n// Each character with a simple upper case of its own, and that upper case.\n"
      << "constexpr UpperPair kUpperPairs[] = {";
  Entries pairs(out, 5);
  for (char32_t code = 0; code <= kLastCode; ++code) {
    const char32_t upper = jabberix::utf8proc_answers::upper(code);
    if (upper == code) continue;
    std::snprintf(entry, sizeof entry, "{0x%04X, 0x%04X}", static_cast<unsigned>(code), static_cast<unsigned>(upper));
    pairs.add(entry);
  }
  out << "\n};\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: unicode_ranges OUTPUT\n");
    return 2;
  }
  std::ostringstream text;
  text << "// Made by tools/unicode_ranges.cc from utf8proc " << utf8proc_version() << " (Unicode "
       << utf8proc_unicode_version() << ");\n"
       << "// do not edit. Make it again with\n"
       << "//   cmake --build --preset default --target unicode-ranges\n"
       << "// The native program's Unicode properties for --utf8, included by\n"
       << "// util/unicode_table.cc; its test checks every code point against the library.\n\n"
       << ranges();
  // A whole new file or none: written beside the old one, then put in its place.
  const std::string output = argv[1];
  const std::string temporary = output + ".new";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << text.str();
    file.close();
    if (!file) {
      std::fprintf(stderr, "unicode_ranges: cannot write %s\n", temporary.c_str());
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::fprintf(stderr, "unicode_ranges: cannot replace %s\n", output.c_str());
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
