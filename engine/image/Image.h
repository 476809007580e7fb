// Image: pixels in memory, decoded from or encoded to PNG (libpng) and JPEG (libjpeg-turbo).
//
// Pixels are 8-bit RGBA or RGB, rows top to bottom, tightly packed. Every PNG flavour (palette,
// grey, grey + alpha, 1 to 16 bits, interlaced) decodes to RGB, or to RGBA when the file has an
// alpha channel or a tRNS chunk; greyscale JPEG decodes to RGB, CMYK JPEG is refused.
// Decoding never throws and never crashes on bad input: a truncated or foreign file gives
// false, an ImageError naming the reason and one logged line (tag "engine", naming the file
// when there is one); the image is then left empty. Rows are decoded straight into the pixel
// buffer. An Image owns its pixels. Thread-safe as long as each Image is used by one thread
// (the texture cache decodes on a worker thread); the codecs keep no global state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class ImageFormat { Unknown, Png, Jpeg };

// Multiplies the colour of `pixelCount` tightly packed RGBA pixels by their alpha in place,
// rounding to the nearest value: c' = (c × a + 127) / 255.
void premultiplyRgbaPixels(uint8_t* pixels, size_t pixelCount);

enum class ImageError {
    None,
    FileUnreadable, // the file could not be opened or read
    Empty,          // no bytes at all
    UnknownFormat,  // neither a PNG nor a JPEG signature
    Truncated,      // the data ends before the image does
    Corrupt,        // the decoder rejected the data
    TooLarge,       // width or height above maxImageDimension
    EncodeFailed,   // the encoder or the file write failed
    InvalidPixels,  // initWithPixels: sizes and pixel data do not match
    OutOfMemory,    // the pixel buffer or the decoder's working memory could not be allocated
    Refused,        // the receiver of the decoded rows stopped the decoding (ImageRowSink)
};
// The enumerator's name ("Truncated"), for logs and test output.
const char* imageErrorName(ImageError error);

// Larger images are refused before any pixel memory is allocated.
constexpr int maxImageDimension = 16384;

class Image {
public:
    // Detects the format from the leading bytes (PNG: the 8-byte signature, JPEG: FF D8 FF).
    static ImageFormat detectFormat(const uint8_t* data, size_t size);

    // Reads a regular file and decodes it. On failure the image is empty and lastError() says
    // why (FileUnreadable when the file cannot be opened or read).
    bool initWithFile(const std::string& path);
    bool initWithBytes(const uint8_t* data, size_t size);
    // Takes ownership of pixel data: width × height × (hasAlpha ? 4 : 3) bytes. `premultiplied`
    // says the colours are already multiplied by alpha (e.g. read back from a render texture),
    // so that saving restores straight alpha.
    bool initWithPixels(int width, int height, bool hasAlpha, std::vector<uint8_t> pixels,
                        bool premultiplied = false);

    // Writes PNG or JPEG, chosen by the extension (".png", ".jpg", ".jpeg", any case); the file
    // is written to a temporary name in the same folder and renamed, so a failed save leaves
    // no half file and an existing file is either replaced whole or left untouched.
    bool saveToFile(const std::string& path, int jpegQuality = 90) const;
    // PNG: 8-bit RGB or RGBA. Premultiplied pixels are written with straight alpha, as PNG
    // stores them.
    bool encodePng(std::vector<uint8_t>& out) const;
    // JPEG: RGB, quality clamped to 1..100; the alpha channel of RGBA pixels is dropped
    // (premultiplied colours are divided by alpha first).
    bool encodeJpeg(std::vector<uint8_t>& out, int quality = 90) const;

    // Multiplies colour by alpha in place (textures are kept premultiplied), rounding to the
    // nearest value: c' = (c × a + 127) / 255. No-op without alpha or when already done; the
    // result is remembered by isPremultiplied().
    void premultiplyAlpha();

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool hasAlpha() const { return m_hasAlpha; }
    bool isPremultiplied() const { return m_premultiplied; }
    int bytesPerPixel() const { return m_hasAlpha ? 4 : 3; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    std::vector<uint8_t>& pixels() { return m_pixels; }
    // The result of the last init, encode or save (None after a success).
    ImageError lastError() const { return m_error; }
    ImageFormat sourceFormat() const { return m_format; }

private:
    bool decode(const uint8_t* data, size_t size, const std::string* path);
    bool fail(ImageError error, const std::string& message) const; // logs one line
    bool encode(ImageFormat format, int jpegQuality, std::vector<uint8_t>& out,
                std::string& message) const;
    void reset();

    int m_width = 0;
    int m_height = 0;
    bool m_hasAlpha = false;
    bool m_premultiplied = false;
    ImageFormat m_format = ImageFormat::Unknown;
    mutable ImageError m_error = ImageError::None; // encoders are const but report too
    std::vector<uint8_t> m_pixels;
};

} // namespace engine
