// The Unicode properties of util/utf8.h. A build that links utf8proc asks
// it; one that cannot (the WebAssembly build) answers from the same
// library's answers written out as ranges (util/unicode_table.h), so both
// give the same bytes.
#include "util/utf8.h"

#if JABBERIX_HAVE_UTF8PROC
#include <utf8proc.h>
#else
#include "util/unicode_table.h"
#endif

namespace jabberix {

#if JABBERIX_HAVE_UTF8PROC

namespace {
utf8proc_category_t categoryOf(char32_t code) { return utf8proc_category(static_cast<utf8proc_int32_t>(code)); }
}  // namespace

unsigned unicodeColumns(char32_t code) {
  const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(code));
  if (width >= 2) return 2;
  if (width == 1) return 1;
  // The library gives controls, separators and unassigned code points no
  // width either; of those with none, only the marks and the format
  // characters take no column.
  const utf8proc_category_t category = categoryOf(code);
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ME || category == UTF8PROC_CATEGORY_CF
             ? 0
             : 1;
}

char32_t unicodeUpper(char32_t code) {
  return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(code)));
}

bool isUnicodeLetterOrMark(char32_t code) {
  const utf8proc_category_t category = categoryOf(code);
  return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_ME;
}

bool isUnicodeSpace(char32_t code) { return categoryOf(code) == UTF8PROC_CATEGORY_ZS; }

#else

unsigned unicodeColumns(char32_t code) { return tableColumns(code); }
char32_t unicodeUpper(char32_t code) { return tableUpper(code); }
bool isUnicodeLetterOrMark(char32_t code) { return tableIsLetterOrMark(code); }
bool isUnicodeSpace(char32_t code) { return tableIsSpace(code); }

#endif

}  // namespace jabberix
