// ImageRowSink: decoding a PNG or JPEG file straight into its consumer, a strip of rows at a
// time, for consumers that never need the whole decoded picture in memory (the texture loader
// uploads each strip while it is still in the processor's cache, and never holds a second copy
// of the picture next to the GL one).
//
// decodeImageFile() reads the file once, asks the sink for memory for each strip, decodes the
// rows into it (premultiplied and widened to RGBA when the options ask for it) and hands the
// strip back, top row first. An interlaced PNG is decoded as one strip holding every row.
// Failures are reported and logged as Image reports them (one line naming the file); when the
// sink itself stops the decoding, nothing is logged (the sink says why) and the error is
// ImageError::Refused. The sink is only called from the thread that calls decodeImageFile().
#pragma once

#include "engine/image/Image.h"

#include <cstdint>
#include <string>

namespace engine {

struct ImageDecodeOptions {
    // Colours multiplied by alpha, rounded as premultiplyRgbaPixels() does.
    bool premultiply = false;
    // Rows of 4 bytes a pixel even without an alpha channel (alpha 255 then).
    bool rgba = false;
};

class ImageRowSink {
public:
    virtual ~ImageRowSink() = default;
    // The picture is width × height; each row will hold width × bytesPerPixel bytes (4 with
    // alpha or when RGBA rows were asked for, else 3). False stops the decoding.
    virtual bool begin(int width, int height, bool hasAlpha, int bytesPerPixel) = 0;
    // Memory for rows [firstRow, firstRow + rowCount), tightly packed; nullptr stops the
    // decoding as out of memory.
    virtual uint8_t* rows(int firstRow, int rowCount) = 0;
    // Those rows are decoded. False stops the decoding.
    virtual bool rowsDone(int firstRow, int rowCount) = 0;
};

// Reads and decodes the file at `path` into `sink`. False on failure; `error` (optional) says
// why (None on success).
bool decodeImageFile(const std::string& path, ImageRowSink& sink, ImageDecodeOptions options,
                     ImageError* error = nullptr);

} // namespace engine
