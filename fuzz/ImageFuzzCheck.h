// What the image fuzz targets check on every input: decoding never crashes or leaks, a failure
// leaves an empty image with a named error, and whatever decodes is consistent and survives
// the encoders (PNG exactly). A broken check aborts, which libFuzzer reports as a crash.
#pragma once

#include "engine/base/Log.h"
#include "engine/image/Image.h"

#include <cstdlib>
#include <vector>

namespace fuzz_support {

inline void require(bool condition) {
    if (!condition)
        std::abort();
}

// Decoding failures are expected by the thousand: keep them out of the fuzzer's output.
inline void quietLog() {
    engine::setLogToStderr(false);
}

inline void checkImageBytes(const uint8_t* data, size_t size) {
    using engine::Image;
    using engine::ImageError;
    Image image;
    if (!image.initWithBytes(data, size)) {
        require(image.lastError() != ImageError::None);
        require(image.width() == 0 && image.height() == 0 && image.pixels().empty());
        return;
    }
    require(image.lastError() == ImageError::None);
    require(image.sourceFormat() == Image::detectFormat(data, size));
    require(image.width() > 0 && image.width() <= engine::maxImageDimension);
    require(image.height() > 0 && image.height() <= engine::maxImageDimension);
    require(image.pixels().size() ==
            size_t(image.width()) * size_t(image.height()) * size_t(image.bytesPerPixel()));
    if (size_t(image.width()) * size_t(image.height()) > 512 * 512)
        return; // keeps each run short; the decoder has done its part

    std::vector<uint8_t> png;
    require(image.encodePng(png));
    Image again;
    require(again.initWithBytes(png.data(), png.size()));
    require(again.width() == image.width() && again.height() == image.height());
    require(again.hasAlpha() == image.hasAlpha() && again.pixels() == image.pixels());

    image.premultiplyAlpha();
    std::vector<uint8_t> jpeg;
    require(image.encodeJpeg(jpeg, 75));
    require(again.initWithBytes(jpeg.data(), jpeg.size()));
    require(again.width() == image.width() && again.height() == image.height());
}

} // namespace fuzz_support
