// libFuzzer target: localisation files of any bytes through the engine's SAX reader and the
// strings dictionary maker (not XML, truncated, huge, deeply nested, entity tricks).
#include "fuzz/FrameworkFuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool s_quiet = (fuzz_support::quietFrameworkLog(), true);
    (void)s_quiet;
    fuzz_support::checkStringsDocument(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
