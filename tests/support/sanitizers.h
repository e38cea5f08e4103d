// Whether the tests were built with AddressSanitizer, for the few tests whose subject is a thing
// the sanitizer itself takes over (a cap on the address space, which its shadow memory cannot
// live under; a fatal signal, which it catches to print its own report).
#pragma once

namespace test_support {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

}  // namespace test_support
