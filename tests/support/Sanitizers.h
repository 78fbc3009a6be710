// Whether the tests run under AddressSanitizer (make test-asan). Its shadow memory
// takes terabytes of address space, so a test that limits the address space cannot
// run under it, and its allocator changes the cost of allocating that the time-ratio
// tests compare.
#pragma once

#include <cstdlib>
#include <string_view>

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

// The megabytes of freed blocks AddressSanitizer holds back from reuse to catch a
// use after free (its quarantine: ASAN_OPTIONS quarantine_size_mb, 256 unless set;
// the last setting counts); none without the sanitizer. A process's peak memory
// grows by up to that much over what the program holds.
inline long AsanQuarantineMiB()
{
    constexpr long kDefault = 256;
    if (!kUnderAddressSanitizer)
        return 0;
    const char* options = std::getenv("ASAN_OPTIONS");
    if (options == nullptr)
        return kDefault;
    constexpr std::string_view kName = "quarantine_size_mb=";
    const std::string_view all(options);
    long size = -1;
    for (std::size_t at = all.find(kName); at != std::string_view::npos; at = all.find(kName, at + 1)) {
        if (at > 0 && all[at - 1] != ':' && all[at - 1] != ',' && all[at - 1] != ' ')
            continue; // the end of another option's name
        size = std::strtol(options + at + kName.size(), nullptr, 10);
    }
    return size < 0 ? kDefault : size;
}

} // namespace glyph::test
