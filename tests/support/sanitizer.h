// Whether the tests (and so the program beside them) are built with the
// address sanitizer, which reserves a vast address space and handles the
// fault signals itself.
#pragma once

namespace jabberix::test_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace jabberix::test_support
