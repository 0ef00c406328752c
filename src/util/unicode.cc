// The Unicode properties of util/utf8.h. A build for Linux asks utf8proc.
// The WebAssembly build, where it cannot link, asks the JavaScript engine's
// Unicode data through its host (src/web/host.js), which knows no display
// widths: there a mark or a format character takes no column and every
// other character one. A build with neither has no table of its own: every
// character is one column, only the ASCII letters have an upper case, every
// character outside ASCII counts as a letter and only the ASCII space as a
// space.
#include "util/utf8.h"

#if JABBERIX_HAVE_UTF8PROC
#include <utf8proc.h>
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

#elif defined(__EMSCRIPTEN__)

// The host's answer: 0 the columns, 1 the simple upper case, 2 whether a
// letter or a mark, 3 whether a space separator.
extern "C" int jabberix_host_unicode(int query, std::uint32_t code);

unsigned unicodeColumns(char32_t code) { return static_cast<unsigned>(jabberix_host_unicode(0, code)); }
char32_t unicodeUpper(char32_t code) { return static_cast<char32_t>(jabberix_host_unicode(1, code)); }
bool isUnicodeLetterOrMark(char32_t code) { return jabberix_host_unicode(2, code) != 0; }
bool isUnicodeSpace(char32_t code) { return jabberix_host_unicode(3, code) != 0; }

#else

unsigned unicodeColumns(char32_t) { return 1; }

char32_t unicodeUpper(char32_t code) { return code >= 'a' && code <= 'z' ? code - 32 : code; }

bool isUnicodeLetterOrMark(char32_t code) {
  return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || code >= 0x80;
}

bool isUnicodeSpace(char32_t code) { return code == ' '; }

#endif

}  // namespace jabberix
