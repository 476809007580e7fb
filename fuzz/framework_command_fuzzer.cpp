// libFuzzer target: command texts of any bytes through extractWrap,
// LumoCommand::createFromCommandText and LumoCommandSet::createFromLumoCommandText.
#include "fuzz/FrameworkFuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool s_quiet = (fuzz_support::quietFrameworkLog(), true);
    (void)s_quiet;
    fuzz_support::checkCommandText(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
