// The Unicode properties of util/utf8.h, from utf8proc's own answers
// written out as ranges (util/unicode_ranges.inc, by tools/unicode_ranges.cc);
// a test holds them to the library for every code point. The program itself
// carries only these few kilobytes, not the library's tables, so a run
// without --utf8 takes no more memory than before it.
#include "util/unicode_table.h"
#include "util/utf8.h"

namespace jabberix {

unsigned unicodeColumns(char32_t code) { return tableColumns(code); }
char32_t unicodeUpper(char32_t code) { return tableUpper(code); }
bool isUnicodeLetterOrMark(char32_t code) { return tableIsLetterOrMark(code); }
bool isUnicodeSpace(char32_t code) { return tableIsSpace(code); }

}  // namespace jabberix
