// libFuzzer target: PNG decoding through engine::Image (libpng's error path, the size checks,
// every colour type and bit depth), then the encoders on what decodes.
#include "fuzz/ImageFuzzCheck.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs that lost the PNG signature belong to the other decoder; skip them here so that
    // the time goes to libpng.
    if (engine::Image::detectFormat(data, size) == engine::ImageFormat::Jpeg)
        return 0;
    fuzz_support::checkImageBytes(data, size);
    return 0;
}
