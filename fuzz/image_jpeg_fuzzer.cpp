// libFuzzer target: JPEG decoding through engine::Image (libjpeg's error_exit and warning
// path, truncation, the size and scan limits, greyscale and progressive files), then the
// encoders on what decodes.
#include "fuzz/ImageFuzzCheck.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (engine::Image::detectFormat(data, size) == engine::ImageFormat::Png)
        return 0; // the PNG target covers these
    fuzz_support::checkImageBytes(data, size);
    return 0;
}
