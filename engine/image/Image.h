// Image: pixels in memory, decoded from or encoded to PNG (libpng) and JPEG (libjpeg-turbo).
//
// Pixels are 8-bit RGBA or RGB, rows top to bottom, tightly packed. Decoding never throws and
// never crashes on bad input: a truncated or foreign file gives false, an ImageError naming
// the reason and one logged line. Thread-safe as long as each Image is used by one thread
// (the texture cache decodes on a worker thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class ImageFormat { Unknown, Png, Jpeg };

enum class ImageError {
    None,
    FileUnreadable,   // the file could not be opened or read
    Empty,            // no bytes at all
    UnknownFormat,    // neither a PNG nor a JPEG signature
    Truncated,        // the data ends before the image does
    Corrupt,          // the decoder rejected the data
    TooLarge,         // width or height above maxImageDimension
    EncodeFailed,     // the encoder or the file write failed
};
const char* imageErrorName(ImageError error);

// Larger images are refused before any pixel memory is allocated.
constexpr int maxImageDimension = 16384;

class Image {
public:
    // Detects the format from the leading bytes.
    static ImageFormat detectFormat(const uint8_t* data, size_t size);

    bool initWithFile(const std::string& path);
    bool initWithBytes(const uint8_t* data, size_t size);
    // Takes ownership of pixel data: width × height × (hasAlpha ? 4 : 3) bytes.
    bool initWithPixels(int width, int height, bool hasAlpha, std::vector<uint8_t> pixels);

    // Writes PNG or JPEG, chosen by the extension (".png", ".jpg", ".jpeg"); the file is
    // written to a temporary name and renamed, so a failed save leaves no half file.
    bool saveToFile(const std::string& path, int jpegQuality = 90) const;
    bool encodePng(std::vector<uint8_t>& out) const;
    bool encodeJpeg(std::vector<uint8_t>& out, int quality = 90) const;

    // Multiplies colour by alpha in place (textures are kept premultiplied). No-op without
    // alpha; the result is remembered by isPremultiplied().
    void premultiplyAlpha();

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool hasAlpha() const { return m_hasAlpha; }
    bool isPremultiplied() const { return m_premultiplied; }
    int bytesPerPixel() const { return m_hasAlpha ? 4 : 3; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    std::vector<uint8_t>& pixels() { return m_pixels; }
    ImageError lastError() const { return m_error; }
    ImageFormat sourceFormat() const { return m_format; }

private:
    int m_width = 0;
    int m_height = 0;
    bool m_hasAlpha = false;
    bool m_premultiplied = false;
    ImageFormat m_format = ImageFormat::Unknown;
    ImageError m_error = ImageError::None;
    std::vector<uint8_t> m_pixels;
};

} // namespace engine
