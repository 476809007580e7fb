// Bad input: each broken file fails for its own reason, with one log line and an empty image.
#include "engine/image/Image.h"
#include "tests/engine/image/ImageFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

using engine::Image;
using engine::ImageError;
namespace fx = image_fixtures;

namespace {

// A valid 16 by 12 RGBA file that the PNG cases cut or edit. Each call encodes it afresh, so
// damage done for one case cannot reach another.
std::vector<uint8_t> goodPng() {
    Image image;
    image.initWithPixels(16, 12, true, fx::gradientPixels(16, 12, true));
    std::vector<uint8_t> png;
    image.encodePng(png);
    return png;
}

std::vector<uint8_t> goodJpeg() {
    Image image;
    image.initWithPixels(32, 24, false, fx::gradientPixels(32, 24, false));
    std::vector<uint8_t> jpeg;
    image.encodeJpeg(jpeg);
    return jpeg;
}

std::vector<uint8_t> firstBytes(std::vector<uint8_t> bytes, size_t count) {
    bytes.resize(count);
    return bytes;
}

// Shifts the whole file down by one, so the signature no longer starts at offset 0. The vector
// must not be empty, because erasing begin() of an empty vector is undefined.
std::vector<uint8_t> withoutFirstByte(std::vector<uint8_t> bytes) {
    bytes.erase(bytes.begin());
    return bytes;
}

// The count must not exceed the size: the subtraction is unsigned and would wrap to a huge length.
std::vector<uint8_t> withoutLastBytes(std::vector<uint8_t> bytes, size_t count) {
    bytes.resize(bytes.size() - count);
    return bytes;
}

// Sets the IHDR width and height and repairs the CRC, so that only the values are wrong.
std::vector<uint8_t> pngWithSize(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = goodPng();
    const size_t ihdr = fx::findPngChunk(png, "IHDR");
    // The offset points at the chunk's length field. Four length bytes and four type bytes come
    // first, so the data starts at +8 with the width, and the height follows at +12.
    fx::putBigEndian32(&png[ihdr + 8], width);
    fx::putBigEndian32(&png[ihdr + 12], height);
    fx::fixPngChunkCrc(png, ihdr);
    return png;
}

// With fixCrc false, the stored CRC no longer matches the edited data. With fixCrc true, the chunk
// passes its CRC check, and for IDAT the damage comes to light when the compressed data is
// unpacked.
std::vector<uint8_t> pngWithDamagedChunk(const char* type, bool fixCrc) {
    std::vector<uint8_t> png = goodPng();
    const size_t chunk = fx::findPngChunk(png, type);
    // XOR with a non-zero constant changes each byte it touches: in the IHDR of goodPng, the low
    // width bytes 00 10 become 5A 4A. The chunk needs at least 8 data bytes, or the loop would run
    // into its CRC.
    for (size_t i = 2; i < 8; ++i) // inside the data (after the zlib header for IDAT)
        png[chunk + 8 + i] ^= 0x5A;
    if (fixCrc)
        fx::fixPngChunkCrc(png, chunk);
    return png;
}

// Sets the start-of-frame height and width (baseline SOF0: FF C0 len(2) precision(1) h(2) w(2)).
std::vector<uint8_t> jpegWithSize(unsigned width, unsigned height) {
    std::vector<uint8_t> jpeg = goodJpeg();
    // Offsets count from the FF of the marker. A height of 24 is stored as 00 18. The frame header
    // carries no checksum, so nothing needs repair afterwards.
    const size_t sof = fx::findJpegMarker(jpeg, 0xC0);
    jpeg[sof + 5] = uint8_t(height >> 8);
    jpeg[sof + 6] = uint8_t(height);
    jpeg[sof + 7] = uint8_t(width >> 8);
    jpeg[sof + 8] = uint8_t(width);
    return jpeg;
}

std::vector<uint8_t> jpegWithPrecision(uint8_t precision) {
    std::vector<uint8_t> jpeg = goodJpeg();
    jpeg[fx::findJpegMarker(jpeg, 0xC0) + 4] = precision;
    return jpeg;
}

struct BadInput {
    const char* name;
    // A function rather than ready bytes, so that files are encoded when the test loop asks for
    // them and not during static initialisation.
    std::function<std::vector<uint8_t>()> bytes;
    ImageError expected;
};

// Several cuts follow the file layout. Twenty bytes hold the 8-byte signature, the IHDR length and
// type, and the width, but not the height. Twelve bytes are a whole IEND chunk: length, type, no
// data, CRC. The size limit is inclusive: maxImageDimension on both sides gets past the size check
// and then fails as Truncated for want of data, while one pixel more is TooLarge.
const BadInput kBadInputs[] = {
    {"zero bytes", [] { return std::vector<uint8_t>(); }, ImageError::Empty},
    {"GIF signature", [] { return std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 1, 0}; },
     ImageError::UnknownFormat},
    {"PNG with its first byte lost", [] { return withoutFirstByte(goodPng()); },
     ImageError::UnknownFormat},
    {"PNG signature only", [] { return firstBytes(goodPng(), 8); }, ImageError::Truncated},
    {"PNG cut inside IHDR", [] { return firstBytes(goodPng(), 20); }, ImageError::Truncated},
    {"PNG cut in half", [] { return firstBytes(goodPng(), goodPng().size() / 2); },
     ImageError::Truncated},
    {"PNG without IEND", [] { return withoutLastBytes(goodPng(), 12); }, ImageError::Truncated},
    {"PNG with a wrong IHDR CRC", [] { return pngWithDamagedChunk("IHDR", false); },
     ImageError::Corrupt},
    {"PNG with damaged pixel data", [] { return pngWithDamagedChunk("IDAT", true); },
     ImageError::Corrupt},
    {"PNG of width zero", [] { return pngWithSize(0, 12); }, ImageError::Corrupt},
    {"PNG one pixel too wide", [] { return pngWithSize(engine::maxImageDimension + 1, 12); },
     ImageError::TooLarge},
    {"PNG of absurd height", [] { return pngWithSize(16, 0x7FFFFFFF); }, ImageError::TooLarge},
    {"PNG claiming the largest size on a few bytes",
     [] { return pngWithSize(engine::maxImageDimension, engine::maxImageDimension); },
     ImageError::Truncated},
    {"JPEG signature only",
     [] {
         return std::vector<uint8_t>{0xFF, 0xD8, 0xFF};
     },
     ImageError::Truncated},
    {"JPEG cut in half", [] { return firstBytes(goodJpeg(), goodJpeg().size() / 2); },
     ImageError::Truncated},
    {"JPEG without its end marker", [] { return withoutLastBytes(goodJpeg(), 2); },
     ImageError::Truncated},
    {"JPEG with 7-bit samples", [] { return jpegWithPrecision(7); }, ImageError::Corrupt},
    {"JPEG of width zero", [] { return jpegWithSize(0, 24); }, ImageError::Corrupt},
    {"JPEG one pixel too tall", [] { return jpegWithSize(32, engine::maxImageDimension + 1); },
     ImageError::TooLarge},
    {"CMYK JPEG", [] { return fx::makeJpeg(fx::JpegKind::Cmyk, 16, 16); }, ImageError::Corrupt},
};

TEST(ImageBadInput, EachFailsForItsReasonWithOneLogLine) {
    for (const BadInput& input : kBadInputs) {
        SCOPED_TRACE(input.name);
        const std::vector<uint8_t> bytes = input.bytes();
        Image image;
        // A previous success must not leave pixels behind.
        ASSERT_TRUE(image.initWithPixels(2, 2, true, std::vector<uint8_t>(16, 7)));
        // Created after the successful set-up, so that the one line counted below belongs to the
        // failing load.
        testing_support::LogCapture log;
        EXPECT_FALSE(image.initWithBytes(bytes.data(), bytes.size()));
        EXPECT_EQ(image.lastError(), input.expected) << engine::imageErrorName(image.lastError());
        EXPECT_EQ(image.width(), 0);
        EXPECT_EQ(image.height(), 0);
        EXPECT_TRUE(image.pixels().empty());
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].tag, "engine");
        EXPECT_EQ(lines[0].priority, engine::LogPriority::Error);
        EXPECT_NE(lines[0].text.find(engine::imageErrorName(input.expected)), std::string::npos)
            << lines[0].text;
    }
}

TEST(ImageBadInput, NullDataIsEmpty) {
    Image image;
    testing_support::LogCapture log;
    // The size claims 100 bytes, so the null pointer itself has to be noticed before anything is
    // read.
    EXPECT_FALSE(image.initWithBytes(nullptr, 100));
    EXPECT_EQ(image.lastError(), ImageError::Empty);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(ImageBadInput, EveryTruncationOfASmallPngFailsCleanly) {
    // Each cut is either refused as Truncated or (cut inside the signature) UnknownFormat.
    const std::vector<uint8_t> png = goodPng();
    // Starts at 1 because zero bytes count as Empty, and stops one short of the full size because
    // the whole file would load.
    for (size_t size = 1; size < png.size(); ++size) {
        Image image;
        testing_support::LogCapture log;
        ASSERT_FALSE(image.initWithBytes(png.data(), size)) << size;
        EXPECT_EQ(image.lastError(), size < 8 ? ImageError::UnknownFormat : ImageError::Truncated)
            << size;
    }
}

TEST(ImageBadInput, EveryTruncationOfASmallJpegFailsCleanly) {
    const std::vector<uint8_t> jpeg = goodJpeg();
    // Three bytes are the shortest prefix that the table above expects to be recognised as JPEG.
    for (size_t size = 3; size < jpeg.size(); ++size) {
        Image image;
        testing_support::LogCapture log;
        ASSERT_FALSE(image.initWithBytes(jpeg.data(), size)) << size;
        EXPECT_EQ(image.lastError(), ImageError::Truncated) << size;
    }
}

TEST(ImagePixels, InitWithPixelsChecksSizes) {
    struct Case {
        const char* name;
        int width, height;
        bool hasAlpha;
        size_t bytes;
        ImageError expected;
    };
    // Three by two pixels need 24 bytes as RGBA and 18 as RGB. Zero width comes with a matching 0
    // bytes, so comparing byte counts alone would accept it. The too-wide row has a wrong byte
    // count as well, yet expects TooLarge, so the dimension limit takes precedence over the buffer
    // size.
    const Case cases[] = {
        {"RGBA", 3, 2, true, 24, ImageError::None},
        {"RGB", 3, 2, false, 18, ImageError::None},
        {"RGB bytes said to be RGBA", 3, 2, true, 18, ImageError::InvalidPixels},
        {"one byte short", 3, 2, false, 17, ImageError::InvalidPixels},
        {"zero width", 0, 2, false, 0, ImageError::InvalidPixels},
        {"negative height", 3, -2, false, 18, ImageError::InvalidPixels},
        {"too wide", engine::maxImageDimension + 1, 1, false, 3, ImageError::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LogCapture log;
        Image image;
        const bool ok =
            image.initWithPixels(c.width, c.height, c.hasAlpha, std::vector<uint8_t>(c.bytes, 1));
        EXPECT_EQ(ok, c.expected == ImageError::None);
        EXPECT_EQ(image.lastError(), c.expected);
        EXPECT_EQ(log.lines().size(), ok ? 0u : 1u);
        EXPECT_EQ(image.width(), ok ? c.width : 0);
        EXPECT_EQ(image.pixels().size(), ok ? c.bytes : 0u);
    }
}

TEST(ImagePixels, EncodingAnEmptyOrResizedImageFails) {
    testing_support::LogCapture log;
    Image empty;
    // Filled beforehand, so that the emptiness check shows that a failed encode clears the
    // caller's vector.
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_FALSE(empty.encodePng(out));
    EXPECT_EQ(empty.lastError(), ImageError::EncodeFailed);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(empty.encodeJpeg(out));

    Image image;
    // 4 x 4 x 3 is 48 bytes. Cutting the buffer to 20 leaves the dimensions at 4 by 4, so the
    // encoder has to compare the two.
    ASSERT_TRUE(image.initWithPixels(4, 4, false, std::vector<uint8_t>(48, 9)));
    image.pixels().resize(20); // the caller broke the buffer: no read past its end
    EXPECT_FALSE(image.encodePng(out));
    EXPECT_FALSE(image.encodeJpeg(out));
    EXPECT_EQ(log.lines().size(), 4u);
    EXPECT_TRUE(log.containsFragment("was it decoded?"));
}

} // namespace
