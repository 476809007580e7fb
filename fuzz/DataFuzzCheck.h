// Shared by the configuration-document fuzz targets: the language the input picks and an abort
// that names the broken promise (libFuzzer then keeps the input).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace datafuzz {

// The first byte picks the language the document is read under; the rest is the document.
inline std::string languageOf(const unsigned char* data, size_t size) {
    static const char* const kLanguages[] = {"en", "ko", "KO", "ja", ""};
    return size == 0 ? "en" : kLanguages[data[0] % 5];
}

inline void check(bool condition, const char* promise) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", promise);
        std::abort();
    }
}

} // namespace datafuzz
