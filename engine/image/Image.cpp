#include "engine/image/Image.h"

#include "engine/base/Log.h"
#include "engine/image/detail/ImageCodecs.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <utility>

namespace engine {
namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::string lowercaseExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

ImageFormat formatForExtension(const std::string& path) {
    const std::string extension = lowercaseExtension(path);
    if (extension == ".png")
        return ImageFormat::Png;
    if (extension == ".jpg" || extension == ".jpeg")
        return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

const char* formatName(ImageFormat format) {
    return format == ImageFormat::Png ? "PNG" : "JPEG";
}

} // namespace

const char* imageErrorName(ImageError error) {
    switch (error) {
    case ImageError::None:
        return "None";
    case ImageError::FileUnreadable:
        return "FileUnreadable";
    case ImageError::Empty:
        return "Empty";
    case ImageError::UnknownFormat:
        return "UnknownFormat";
    case ImageError::Truncated:
        return "Truncated";
    case ImageError::Corrupt:
        return "Corrupt";
    case ImageError::TooLarge:
        return "TooLarge";
    case ImageError::EncodeFailed:
        return "EncodeFailed";
    case ImageError::InvalidPixels:
        return "InvalidPixels";
    case ImageError::OutOfMemory:
        return "OutOfMemory";
    }
    return "?";
}

ImageFormat Image::detectFormat(const uint8_t* data, size_t size) {
    if (!data)
        return ImageFormat::Unknown;
    if (size >= sizeof kPngSignature && std::equal(kPngSignature, kPngSignature + 8, data))
        return ImageFormat::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

void Image::reset() {
    m_width = 0;
    m_height = 0;
    m_hasAlpha = false;
    m_premultiplied = false;
    m_format = ImageFormat::Unknown;
    m_error = ImageError::None;
    m_pixels = std::vector<uint8_t>();
}

bool Image::fail(ImageError error, const std::string& message) const {
    m_error = error;
    logPrint(LogPriority::Error, "engine", "%s (%s)", message.c_str(), imageErrorName(error));
    return false;
}

bool Image::initWithFile(const std::string& path) {
    reset();
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!detail::readWholeFile(path, bytes, reason))
        return fail(ImageError::FileUnreadable, "cannot read image \"" + path + "\": " + reason);
    return decode(bytes.data(), bytes.size(), &path);
}

bool Image::initWithBytes(const uint8_t* data, size_t size) {
    reset();
    return decode(data, size, nullptr);
}

bool Image::decode(const uint8_t* data, size_t size, const std::string* path) {
    // The message names the file, or the byte count when there is none.
    const auto failure = [&](ImageError error, const std::string& reason) {
        const std::string what =
            path ? "cannot load image \"" + *path + "\""
                 : "cannot decode image from " + std::to_string(size) + " bytes";
        return fail(error, what + reason);
    };
    if (!data || size == 0)
        return failure(ImageError::Empty, ": no data");
    const ImageFormat format = detectFormat(data, size);
    if (format == ImageFormat::Unknown)
        return failure(ImageError::UnknownFormat, ": neither a PNG nor a JPEG signature");

    detail::DecodedImage decoded;
    std::string reason;
    const ImageError error = format == ImageFormat::Png
                                 ? detail::decodePng(data, size, decoded, reason)
                                 : detail::decodeJpeg(data, size, decoded, reason);
    if (error != ImageError::None)
        return failure(error, std::string(" (") + formatName(format) + "): " + reason);

    m_width = decoded.width;
    m_height = decoded.height;
    m_hasAlpha = decoded.hasAlpha;
    m_pixels = std::move(decoded.pixels);
    m_format = format;
    return true;
}

bool Image::initWithPixels(int width, int height, bool hasAlpha, std::vector<uint8_t> pixels,
                           bool premultiplied) {
    reset();
    if (width > maxImageDimension || height > maxImageDimension)
        return fail(ImageError::TooLarge, "cannot take pixels: " + std::to_string(width) + "x" +
                                              std::to_string(height) + " is more than " +
                                              std::to_string(maxImageDimension) + " in a side");
    const size_t expected =
        width > 0 && height > 0 ? size_t(width) * size_t(height) * (hasAlpha ? 4 : 3) : 0;
    if (expected == 0 || pixels.size() != expected)
        return fail(ImageError::InvalidPixels,
                    "cannot take pixels: " + std::to_string(pixels.size()) + " bytes for " +
                        std::to_string(width) + "x" + std::to_string(height) +
                        (hasAlpha ? " RGBA" : " RGB") + " (expected " + std::to_string(expected) +
                        "; are width, height and hasAlpha right?)");
    m_width = width;
    m_height = height;
    m_hasAlpha = hasAlpha;
    m_premultiplied = hasAlpha && premultiplied;
    m_pixels = std::move(pixels);
    return true;
}

bool Image::encode(ImageFormat format, int jpegQuality, std::vector<uint8_t>& out,
                   std::string& reason) const {
    out.clear();
    if (m_pixels.empty()) {
        reason = "the image has no pixels (was it decoded?)";
        return false;
    }
    if (m_pixels.size() != size_t(m_width) * size_t(m_height) * size_t(bytesPerPixel())) {
        reason = "the pixel buffer no longer matches width x height (was pixels() resized?)";
        return false;
    }
    detail::PixelView view;
    view.pixels = m_pixels.data();
    view.width = m_width;
    view.height = m_height;
    view.hasAlpha = m_hasAlpha;
    view.premultiplied = m_premultiplied;
    const ImageError error = format == ImageFormat::Png
                                 ? detail::encodePng(view, out, reason)
                                 : detail::encodeJpeg(view, jpegQuality, out, reason);
    return error == ImageError::None;
}

bool Image::encodePng(std::vector<uint8_t>& out) const {
    std::string reason;
    if (!encode(ImageFormat::Png, 0, out, reason))
        return fail(ImageError::EncodeFailed, "cannot encode PNG: " + reason);
    m_error = ImageError::None;
    return true;
}

bool Image::encodeJpeg(std::vector<uint8_t>& out, int quality) const {
    std::string reason;
    if (!encode(ImageFormat::Jpeg, quality, out, reason))
        return fail(ImageError::EncodeFailed, "cannot encode JPEG: " + reason);
    m_error = ImageError::None;
    return true;
}

bool Image::saveToFile(const std::string& path, int jpegQuality) const {
    const std::string what = "cannot save image \"" + path + "\": ";
    const ImageFormat format = formatForExtension(path);
    if (format == ImageFormat::Unknown)
        return fail(ImageError::EncodeFailed,
                    what + "the name does not end in .png, .jpg or .jpeg");
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!encode(format, jpegQuality, bytes, reason) ||
        !detail::writeFileAtomically(path, bytes.data(), bytes.size(), reason))
        return fail(ImageError::EncodeFailed, what + reason);
    m_error = ImageError::None;
    return true;
}

void premultiplyRgbaPixels(uint8_t* pixels, size_t pixelCount) {
    // round(c * a / 255) without a division: for t = c * a + 128, (t + (t >> 8)) >> 8 is exact
    // over the whole 8-bit range. Opaque pixels, the bulk of most artwork, stay as they are.
    for (size_t i = 0; i < pixelCount; ++i) {
        uint8_t* pixel = pixels + i * 4;
        const unsigned alpha = pixel[3];
        if (alpha == 255)
            continue;
        for (int c = 0; c < 3; ++c) {
            const unsigned t = pixel[c] * alpha + 128;
            pixel[c] = static_cast<uint8_t>((t + (t >> 8)) >> 8);
        }
    }
}

void Image::premultiplyAlpha() {
    if (!m_hasAlpha || m_premultiplied)
        return;
    premultiplyRgbaPixels(m_pixels.data(), m_pixels.size() / 4);
    m_premultiplied = true;
}

namespace detail {

const uint8_t* straightRow(const PixelView& view, int y, uint8_t* scratch) {
    const size_t bytesPerPixel = view.hasAlpha ? 4 : 3;
    const uint8_t* row = view.pixels + size_t(y) * size_t(view.width) * bytesPerPixel;
    if (!view.premultiplied || !view.hasAlpha)
        return row;
    for (int x = 0; x < view.width; ++x) {
        const uint8_t* in = row + 4 * x;
        uint8_t* out = scratch + 4 * x;
        const unsigned alpha = in[3];
        for (int c = 0; c < 3; ++c)
            out[c] = alpha == 0
                         ? 0
                         : static_cast<uint8_t>(std::min(255u, (in[c] * 255u + alpha / 2) / alpha));
        out[3] = in[3];
    }
    return scratch;
}

} // namespace detail
} // namespace engine
