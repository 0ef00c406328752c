// The Unicode properties of util/utf8.h answered from ranges written out of
// utf8proc (unicode_ranges.inc, made by tools/unicode_ranges.cc). A test
// holds them to the library's own answers for every code point.
#pragma once

namespace jabberix {

unsigned tableColumns(char32_t code);
char32_t tableUpper(char32_t code);
bool tableIsLetterOrMark(char32_t code);
bool tableIsSpace(char32_t code);

}  // namespace jabberix
