/*
 * Turns PNG and JPEG data into pixels and back. Decoding runs from a file or buffer through
 * signature detection to the matching codec, which delivers rows to an ImageRowSink: Image gathers
 * them in a PixelBufferSink, while decodeImageFile uses the caller's sink. Each init method starts
 * with reset(), so a failure leaves no earlier pixels behind, and the outcome is kept in m_error.
 * Encoding checks the buffer against the dimensions, lends it to the codec as a PixelView and,
 * when saving, finishes in memory before the file is touched.
 */
#include "engine/image/Image.h"

#include "engine/base/Log.h"
#include "engine/image/ImageRowSink.h"
#include "engine/image/detail/ImageCodecs.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A dot before the last slash belongs to a folder: "shots.v2/out" gives an empty extension, while
// "a/B.PNG" gives ".png".
std::string lowercaseExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes of non-ASCII names can be where char is signed.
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

// Anything other than Png reads as JPEG, so callers must have ruled out Unknown first.
const char* formatName(ImageFormat format) {
    return format == ImageFormat::Png ? "PNG" : "JPEG";
}

// Decodes `size` bytes into `sink`. On failure `message` is the line to log, naming the file
// when there is one, or the byte count.
ImageError decodeToSink(const uint8_t* data, size_t size, const std::string* path,
                        ImageRowSink& sink, const ImageDecodeOptions& options, ImageFormat& format,
                        std::string& message) {
    // Sets the message and hands back the code in one step, so each failing exit supplies both. On
    // success the message is left alone.
    const auto failure = [&](ImageError error, const std::string& reason) {
        message = (path ? "cannot load image \"" + *path + "\""
                        : "cannot decode image from " + std::to_string(size) + " bytes") +
                  reason;
        return error;
    };
    format = ImageFormat::Unknown;
    if (!data || size == 0)
        return failure(ImageError::Empty, ": no data");
    format = Image::detectFormat(data, size);
    if (format == ImageFormat::Unknown)
        return failure(ImageError::UnknownFormat, ": neither a PNG nor a JPEG signature");
    std::string reason;
    // Unknown has already returned, so whatever is not PNG here is JPEG.
    const ImageError error = format == ImageFormat::Png
                                 ? detail::decodePng(data, size, sink, options, reason)
                                 : detail::decodeJpeg(data, size, sink, options, reason);
    if (error != ImageError::None)
        return failure(error, std::string(" (") + formatName(format) + "): " + reason);
    return ImageError::None;
}

void logFailure(ImageError error, const std::string& message) {
    logPrint(LogPriority::Error, "engine", "%s (%s)", message.c_str(), imageErrorName(error));
}

// Decodes into one buffer holding the whole picture, rows in place.
class PixelBufferSink final : public ImageRowSink {
public:
    // Fixes the stride and allocates the full picture before rows() hands out pointers. For 100x50
    // RGBA the stride is 400 and the buffer 20000 bytes.
    bool begin(int width, int height, bool hasAlpha, int bytesPerPixel) override {
        m_width = width;
        m_height = height;
        m_hasAlpha = hasAlpha;
        m_stride = size_t(width) * size_t(bytesPerPixel);
        m_pixels.resize(m_stride * size_t(height)); // bad_alloc is caught by the decoder
        return true;
    }
    // Points straight into the final buffer, so nothing is copied later: with a stride of 400, row
    // 3 starts at byte 1200. The pointer holds only as long as m_pixels is not resized.
    uint8_t* rows(int firstRow, int) override { return m_pixels.data() + m_stride * firstRow; }
    // The rows already sit in their final place, so there is nothing to do but let decoding go on.
    bool rowsDone(int, int) override { return true; }

    int m_width = 0;
    int m_height = 0;
    bool m_hasAlpha = false;
    size_t m_stride = 0;
    std::vector<uint8_t> m_pixels;
};

} // namespace

const char* imageErrorName(ImageError error) {
    // There is no default case, so compilers can warn when a new enumerator lacks a name. The "?"
    // below is reached only by a value outside the enumeration.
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
    case ImageError::Refused:
        return "Refused";
    }
    return "?";
}

// Each length test comes before the bytes are compared, so data shorter than a signature gives
// Unknown instead of being read past its end.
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
    // Assigning a fresh vector gives up the old allocation, which clear() would keep.
    m_pixels = std::vector<uint8_t>();
}

// Returns false so that callers can record, log and leave in one statement. It is const because
// the encoders and saveToFile() use it; only the mutable m_error changes.
bool Image::fail(ImageError error, const std::string& message) const {
    m_error = error;
    logFailure(error, message);
    return false;
}

bool Image::initWithFile(const std::string& path) {
    reset();
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!detail::readWholeFile(path, bytes, reason))
        return fail(ImageError::FileUnreadable, "cannot read image \"" + path + "\": " + reason);
    // The path is passed along only to name the file in a failure message.
    return decode(bytes.data(), bytes.size(), &path);
}

bool Image::initWithBytes(const uint8_t* data, size_t size) {
    reset();
    return decode(data, size, nullptr);
}

// Decodes into a local sink and takes its pixels only on success, so a picture that breaks off
// halfway is dropped with the sink. Relies on the caller's reset(): m_premultiplied and m_error
// are not set here on success.
bool Image::decode(const uint8_t* data, size_t size, const std::string* path) {
    PixelBufferSink sink;
    ImageFormat format = ImageFormat::Unknown;
    std::string message;
    const ImageError error = decodeToSink(data, size, path, sink, {}, format, message);
    if (error != ImageError::None)
        return fail(error, message);
    m_width = sink.m_width;
    m_height = sink.m_height;
    m_hasAlpha = sink.m_hasAlpha;
    m_pixels = std::move(sink.m_pixels);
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
    // Zero stands for a width or height that is not positive. Otherwise a 2x2 picture needs 16
    // bytes as RGBA or 12 as RGB.
    const size_t expected =
        width > 0 && height > 0 ? size_t(width) * size_t(height) * (hasAlpha ? 4 : 3) : 0;
    // Testing for zero separately keeps an empty vector with a 0x0 size from passing as a match.
    if (expected == 0 || pixels.size() != expected)
        return fail(ImageError::InvalidPixels,
                    "cannot take pixels: " + std::to_string(pixels.size()) + " bytes for " +
                        std::to_string(width) + "x" + std::to_string(height) +
                        (hasAlpha ? " RGBA" : " RGB") + " (expected " + std::to_string(expected) +
                        "; are width, height and hasAlpha right?)");
    m_width = width;
    m_height = height;
    m_hasAlpha = hasAlpha;
    // RGB pixels are never marked premultiplied, whatever the caller passed, as they have no alpha
    // to divide by later.
    m_premultiplied = hasAlpha && premultiplied;
    m_pixels = std::move(pixels);
    return true;
}

// Shared by encodePng(), encodeJpeg() and saveToFile(). It only fills in the reason; those callers
// set m_error and do the logging, so a failure is logged once with their own wording.
bool Image::encode(ImageFormat format, int jpegQuality, std::vector<uint8_t>& out,
                   std::string& reason) const {
    out.clear();
    if (m_pixels.empty()) {
        reason = "the image has no pixels (was it decoded?)";
        return false;
    }
    // The non-const pixels() lets callers resize the buffer. Without this check the codec would
    // trust width and height and could read beyond the end.
    if (m_pixels.size() != size_t(m_width) * size_t(m_height) * size_t(bytesPerPixel())) {
        reason = "the pixel buffer no longer matches width x height (was pixels() resized?)";
        return false;
    }
    // The view borrows m_pixels without copying, so it is valid only while the image stays
    // unchanged.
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
    // The 0 fills the quality parameter, which the PNG branch does not use.
    if (!encode(ImageFormat::Png, 0, out, reason))
        return fail(ImageError::EncodeFailed, "cannot encode PNG: " + reason);
    // Clears what an earlier failed call may have left, so lastError() describes this one.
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
    // Checked first, so an unsupported name fails before any encoding work.
    const ImageFormat format = formatForExtension(path);
    if (format == ImageFormat::Unknown)
        return fail(ImageError::EncodeFailed,
                    what + "the name does not end in .png, .jpg or .jpeg");
    std::vector<uint8_t> bytes;
    std::string reason;
    // The write runs only if encoding succeeded, so an encoder failure never touches the target
    // file. Whichever step fails supplies the reason.
    if (!encode(format, jpegQuality, bytes, reason) ||
        !detail::writeFileAtomically(path, bytes.data(), bytes.size(), reason))
        return fail(ImageError::EncodeFailed, what + reason);
    m_error = ImageError::None;
    return true;
}

// Decodes without an Image: rows go directly to the caller's sink, which may already have received
// some of them when a failure is returned.
bool decodeImageFile(const std::string& path, ImageRowSink& sink, ImageDecodeOptions options,
                     ImageError* error) {
    ImageError result = ImageError::None;
    std::string message;
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!detail::readWholeFile(path, bytes, reason)) {
        result = ImageError::FileUnreadable;
        message = "cannot read image \"" + path + "\": " + reason;
    } else {
        ImageFormat format = ImageFormat::Unknown;
        result = decodeToSink(bytes.data(), bytes.size(), &path, sink, options, format, message);
    }
    // The result is stored on success as well, so the caller's variable never keeps an old value.
    // Null means the caller does not want it.
    if (error)
        *error = result;
    // Refused means the sink itself stopped the decoding, so it is returned as false but not
    // logged as an error.
    if (result != ImageError::None && result != ImageError::Refused)
        logFailure(result, message);
    return result == ImageError::None;
}

void premultiplyRgbaPixels(uint8_t* pixels, size_t pixelCount) {
    // round(c * a / 255) without a division: for t = c * a + 128, (t + (t >> 8)) >> 8 is exact
    // over the whole 8-bit range (t stays below 65536, so 16-bit lanes hold it).
    size_t i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each channel in a 16-bit lane; alpha is kept from the input.
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    // On little-endian x86 the top byte of each 32-bit lane is the pixel's fourth byte, its alpha.
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const auto multiply = [&](__m128i channels) {
        // The 0xff pattern copies lane 3 of each four-lane half over that whole half, so each
        // channel lines up with its own pixel's alpha.
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(channels, 0xff), 0xff);
        // Keeping only the low 16 bits of the product loses nothing, as 255 * 255 is 65025. The
        // largest later sum, 65153 + 254 = 65407, fits too.
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(channels, alpha), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    // Stops when fewer than four pixels remain: of 10 pixels this loop handles 8 and leaves i at 8
    // for the scalar loop.
    for (; i + 4 <= pixelCount; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(pixels + i * 4);
        // Unaligned loads and stores are needed because the caller's buffer may start at any
        // address.
        const __m128i in = _mm_loadu_si128(at);
        // Interleaving with zero widens bytes to 16 bits, two pixels per half, and packing joins
        // the halves in the same order. Results never exceed 255, so the saturating pack changes
        // no value.
        const __m128i colours = _mm_packus_epi16(multiply(_mm_unpacklo_epi8(in, zero)),
                                                 multiply(_mm_unpackhi_epi8(in, zero)));
        // multiply() also scaled alpha by itself, turning 128 into 64, so the alpha bytes are
        // taken from the input and only the colours from the result.
        _mm_storeu_si128(
            at, _mm_or_si128(_mm_and_si128(in, alphaBytes), _mm_andnot_si128(alphaBytes, colours)));
    }
#endif
    // The rest (and every pixel without SSE2). Opaque pixels stay as they are.
    for (; i < pixelCount; ++i) {
        uint8_t* pixel = pixels + i * 4;
        const unsigned alpha = pixel[3];
        // At alpha 255 the formula gives back the same colour, so skipping only saves work and
        // agrees with the SSE2 path.
        if (alpha == 255)
            continue;
        for (int c = 0; c < 3; ++c) {
            // For colour 200 and alpha 128, t is 25728, t >> 8 is 100, and (25728 + 100) >> 8
            // gives 100. At alpha 0, t is 128 and the result is 0.
            const unsigned t = pixel[c] * alpha + 128;
            pixel[c] = static_cast<uint8_t>((t + (t >> 8)) >> 8);
        }
    }
}

void Image::premultiplyAlpha() {
    // The flag prevents a second multiplication, which would darken the picture: 200 at alpha 128
    // becomes 100, and would become 50 if done again.
    if (!m_hasAlpha || m_premultiplied)
        return;
    premultiplyRgbaPixels(m_pixels.data(), m_pixels.size() / 4);
    m_premultiplied = true;
}

namespace detail {

// Returns a row with straight alpha, either the original row inside the view or scratch. Scratch
// must hold width * 4 bytes when the view is premultiplied RGBA and is otherwise unused. A caller
// that reuses scratch for the next row must be finished with this one.
const uint8_t* straightRow(const PixelView& view, int y, uint8_t* scratch) {
    const size_t bytesPerPixel = view.hasAlpha ? 4 : 3;
    const uint8_t* row = view.pixels + size_t(y) * size_t(view.width) * bytesPerPixel;
    if (!view.premultiplied || !view.hasAlpha)
        return row;
    for (int x = 0; x < view.width; ++x) {
        const uint8_t* in = row + 4 * x;
        uint8_t* out = scratch + 4 * x;
        const unsigned alpha = in[3];
        // Adding alpha / 2 rounds to nearest, and alpha 0 is handled apart to avoid dividing by
        // zero. Colour 100 at alpha 128 gives (25500 + 64) / 128 = 199, so a colour that began as
        // 200 does not come back exactly. The cap matters when a colour exceeds its alpha: 200 at
        // alpha 100 would give 510.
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
