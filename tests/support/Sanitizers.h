// Whether the tests run under AddressSanitizer (make test-asan). Its shadow memory
// takes terabytes of address space, so a test that limits the address space cannot
// run under it, and its allocator changes the cost of allocating that the time-ratio
// tests compare.
#pragma once

namespace glyph::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

// How many times the CPU time of the same work grows under the sanitizers (their
// checks of every access and their allocator), for tests that bound a CPU time.
inline constexpr double kSanitizerCpuFactor = kUnderAddressSanitizer ? 4.0 : 1.0;

} // namespace glyph::test
