// Whether the tests (and so the program beside them) are built with the
// address sanitizer, which reserves a vast address space and handles the
// fault signals itself.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define JABBERIX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JABBERIX_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef JABBERIX_ADDRESS_SANITIZER
#define JABBERIX_ADDRESS_SANITIZER 0
#endif

namespace jabberix::test_support {

inline constexpr bool kAddressSanitizer = JABBERIX_ADDRESS_SANITIZER == 1;

}  // namespace jabberix::test_support
