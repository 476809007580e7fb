// Internal to engine/image: the PNG and JPEG codecs and the file helpers behind engine::Image.
//
// The codecs never log; they return an ImageError and a short reason that Image turns into
// one log line (naming the file when there is one). They keep no global state, so different
// threads may run them on different images at the same time.
#pragma once

#include "engine/image/Image.h"
#include "engine/image/ImageRowSink.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace detail {

// Pixels handed to an encoder: width × height × (hasAlpha ? 4 : 3) bytes, tightly packed.
struct PixelView {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    bool premultiplied = false;
};

// The decoders hand their rows to `sink` a strip at a time (premultiplied and widened as
// `options` ask). A sink that stops them gives ImageError::Refused.
ImageError decodePng(const uint8_t* data, size_t size, ImageRowSink& sink,
                     const ImageDecodeOptions& options, std::string& reason);
ImageError decodeJpeg(const uint8_t* data, size_t size, ImageRowSink& sink,
                      const ImageDecodeOptions& options, std::string& reason);
// Rows of about this many bytes make one strip: small enough to stay in the cache between
// decoding, premultiplying and the consumer's copy.
constexpr size_t kStripBytes = 128 * 1024;
inline int stripRows(size_t stride, int height) {
    const size_t rows = stride == 0 ? 1 : kStripBytes / stride;
    return rows < 1 ? 1 : (rows > size_t(height) ? height : int(rows));
}
// Both encoders replace `out` (left empty on failure).
ImageError encodePng(const PixelView& view, std::vector<uint8_t>& out, std::string& reason);
ImageError encodeJpeg(const PixelView& view, int quality, std::vector<uint8_t>& out,
                      std::string& reason);

// Row `y` of `view` with straight alpha: the row itself, or `scratch` (of at least one row's
// size) filled with the colours divided by alpha when the view is premultiplied.
const uint8_t* straightRow(const PixelView& view, int y, uint8_t* scratch);

// Reads a whole regular file. False with a reason (and nothing read) when it cannot.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& reason);
// Writes `size` bytes to a temporary file next to `path`, flushes it to disk and renames it
// over `path`. On failure the temporary file is removed and `path` is untouched.
bool writeFileAtomically(const std::string& path, const uint8_t* data, size_t size,
                         std::string& reason);

} // namespace detail
} // namespace engine
