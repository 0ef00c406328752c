// The Unicode properties that --utf8 asks about, as utf8proc answers them:
// what tools/unicode_ranges.cc writes out as util/unicode_ranges.inc, and
// what the program's data is checked against, code point by code point.
#pragma once

#include <utf8proc.h>

namespace jabberix::utf8proc_answers {

inline utf8proc_category_t categoryOf(char32_t code) {
  return utf8proc_category(static_cast<utf8proc_int32_t>(code));
}

/// Display columns: a wide or full-width character 2; of those the library
/// gives no width (controls, separators and unassigned code points too),
/// only the marks and the format characters take no column.
inline unsigned columns(char32_t code) {
  const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(code));
  if (width >= 2) return 2;
  if (width == 1) return 1;
  const utf8proc_category_t category = categoryOf(code);
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ME || category == UTF8PROC_CATEGORY_CF
             ? 0
             : 1;
}

/// The simple upper-case mapping, or the character itself.
inline char32_t upper(char32_t code) {
  return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(code)));
}

inline bool isLetterOrMark(char32_t code) {
  const utf8proc_category_t category = categoryOf(code);
  return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_ME;
}

inline bool isSpace(char32_t code) { return categoryOf(code) == UTF8PROC_CATEGORY_ZS; }

}  // namespace jabberix::utf8proc_answers
