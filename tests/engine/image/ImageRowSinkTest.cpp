// Decoding straight into a row sink: strip by strip, the same pixels as a whole-image decode
// (premultiplied and widened when asked), and sinks that stop the decoding.
#include "engine/image/ImageRowSink.h"
#include "tests/engine/image/ImageFixtures.h"
#include "tests/support/LogCapture.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using engine::Image;
using engine::ImageDecodeOptions;
using engine::ImageError;
namespace fs = std::filesystem;
namespace fx = image_fixtures;

namespace {

// Collects the strips into one picture and checks that they come in order, top to bottom,
// each row exactly once. It can stop the decoding at begin() or after a number of strips.
class CollectingSink final : public engine::ImageRowSink {
public:
    bool begin(int width, int height, bool hasAlpha, int bytesPerPixel) override {
        ++begins;
        this->width = width;
        this->height = height;
        this->hasAlpha = hasAlpha;
        this->bytesPerPixel = bytesPerPixel;
        // Starting the product with size_t keeps the whole multiplication out of int. The buffer
        // is made even when begin() then refuses, so the counters and sizes can be inspected
        // either way.
        pixels.assign(size_t(width) * height * bytesPerPixel, 0);
        return !refuseBegin;
    }
    uint8_t* rows(int firstRow, int rowCount) override {
        // nextRow is the end of the previous strip, so a gap, a repeated row or a strip out of
        // order fails here.
        EXPECT_EQ(firstRow, nextRow);
        EXPECT_GT(rowCount, 0);
        EXPECT_LE(firstRow + rowCount, height);
        // The filler makes rows that the decoder left unwritten stand out in the final comparison.
        // The returned pointer is good until the next call, which reuses the same vector.
        strip.assign(size_t(width) * rowCount * bytesPerPixel, 0xcd);
        return strip.data();
    }
    bool rowsDone(int firstRow, int rowCount) override {
        // The strip is copied to its place in the full picture: strip rows are packed without
        // padding, so row firstRow starts at width * firstRow * bytesPerPixel.
        std::copy(strip.begin(), strip.end(),
                  pixels.begin() + long(size_t(width) * firstRow * bytesPerPixel));
        nextRow = firstRow + rowCount;
        ++strips;
        // The count is raised before this test, so it is at least 1 here. A limit of -1 or 0
        // therefore never stops the decoding; stopping before the first strip takes refuseBegin.
        return strips != stopAfterStrips;
    }

    bool refuseBegin = false;
    int stopAfterStrips = -1;
    int begins = 0, strips = 0, nextRow = 0;
    int width = 0, height = 0, bytesPerPixel = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> pixels, strip;
};

class ImageRowSinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "image-rows-XXXXXX").string();
        // Edits the XXXXXX of the pattern in place, so m_dir can be set from it only after this
        // call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (m_dir / name).string();
        EXPECT_TRUE(fx::writeFile(path, bytes));
        return path;
    }

    // The pixels Image gives for the file, premultiplied and widened to RGBA as asked.
    static std::vector<uint8_t> reference(const std::string& path, ImageDecodeOptions options) {
        Image image;
        EXPECT_TRUE(image.initWithFile(path));
        // Done while the image still has its own layout; the alpha of 255 added below for RGB
        // files would not change the colours anyway.
        if (options.premultiply)
            image.premultiplyAlpha();
        if (image.hasAlpha() || !options.rgba)
            return image.pixels();
        // Widening turns each RGB triple into four bytes with an opaque alpha, so two pixels grow
        // from 6 bytes to 8.
        std::vector<uint8_t> rgba;
        for (size_t i = 0; i < image.pixels().size(); i += 3)
            rgba.insert(rgba.end(),
                        {image.pixels()[i], image.pixels()[i + 1], image.pixels()[i + 2], 255});
        return rgba;
    }

    fs::path m_dir;
};

// These helpers return a value, so they use EXPECT: a failing ASSERT needs a function that returns
// void.
std::vector<uint8_t> encodedPng(int width, int height, bool hasAlpha) {
    Image image;
    EXPECT_TRUE(
        image.initWithPixels(width, height, hasAlpha, fx::gradientPixels(width, height, hasAlpha)));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(image.encodePng(bytes));
    return bytes;
}

std::vector<uint8_t> encodedJpeg(int width, int height) {
    Image image;
    EXPECT_TRUE(
        image.initWithPixels(width, height, false, fx::gradientPixels(width, height, false)));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(image.encodeJpeg(bytes));
    return bytes;
}

TEST_F(ImageRowSinkTest, StripsHoldTheSamePixelsAsAWholeDecode) {
    // Covers layouts that encodePng does not produce, so the strips are also checked for files
    // that need expansion or interlacing undone.
    const fx::PngSpec palette{"palette-trns-interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, true};
    const fx::PngSpec grey16{"grey-16", PNG_COLOR_TYPE_GRAY, 16, false, false};
    const fx::PngSpec greyAlpha{"grey-alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool hasAlpha;
        int minStrips; // a large picture comes in several strips
    };
    // The strip numbers are lower bounds. At 300 by 600, the pixels take 720000 bytes as RGBA and
    // 540000 as RGB, which must not arrive in one piece; the small pictures may.
    const Case cases[] = {
        {"rgba.png", encodedPng(300, 600, true), true, 5},
        {"rgb.png", encodedPng(300, 600, false), false, 4},
        {"palette.png", fx::makePng(palette, 33, 17), true, 1},
        {"grey16.png", fx::makePng(grey16, 19, 23), false, 1},
        {"grey-alpha.png", fx::makePng(greyAlpha, 21, 9), true, 1},
        {"big.jpg", encodedJpeg(300, 600), false, 4},
        {"grey.jpg", fx::makeJpeg(fx::JpegKind::Grey, 40, 30), false, 1},
        {"progressive.jpg", fx::makeJpeg(fx::JpegKind::Progressive, 48, 32), false, 1},
    };
    // The last set switches on one option without the other, so a mix-up between the two would
    // show.
    const ImageDecodeOptions optionSets[] = {{false, false}, {true, true}, {true, false}};
    for (const Case& c : cases) {
        const std::string path = write(c.name, c.bytes);
        for (const ImageDecodeOptions& options : optionSets) {
            SCOPED_TRACE(std::string(c.name) + (options.premultiply ? " premultiplied" : "") +
                         (options.rgba ? " rgba" : ""));
            CollectingSink sink;
            // Starts with a wrong value, so that None below proves the call wrote it.
            ImageError error = ImageError::Corrupt;
            ASSERT_TRUE(engine::decodeImageFile(path, sink, options, &error));
            EXPECT_EQ(error, ImageError::None);
            EXPECT_EQ(sink.begins, 1);
            // Together with the order check in rows(), this shows that every row was delivered
            // once.
            EXPECT_EQ(sink.nextRow, sink.height);
            EXPECT_GE(sink.strips, c.minStrips);
            EXPECT_EQ(sink.hasAlpha, c.hasAlpha);
            // A file with alpha keeps four bytes per pixel whatever the options say; an opaque one
            // has three unless RGBA was asked for.
            EXPECT_EQ(sink.bytesPerPixel, c.hasAlpha || options.rgba ? 4 : 3);
            // Both sides decode the same file, so even lossy JPEG has to match exactly.
            // EXPECT_TRUE on the comparison avoids printing whole pictures when it fails.
            EXPECT_TRUE(sink.pixels == reference(path, options));
        }
    }
}

TEST_F(ImageRowSinkTest, ASinkThatStopsGetsRefusedAndNoDecodeError) {
    const std::string path = write("rgba.png", encodedPng(300, 600, true));
    const std::string jpeg = write("big.jpg", encodedJpeg(300, 600));
    // PNG and JPEG are both tried, since each format has its own decoding library to stop midway.
    for (const std::string& file : {path, jpeg}) {
        // Zero stands for a refusal in begin(), and 2 for a false result from the second
        // rowsDone().
        for (int stopAfter : {0, 2}) {
            SCOPED_TRACE(file + " stopping after " + std::to_string(stopAfter) + " strips");
            testing_support::LogCapture log;
            CollectingSink sink;
            sink.refuseBegin = stopAfter == 0;
            sink.stopAfterStrips = stopAfter;
            ImageError error = ImageError::None;
            EXPECT_FALSE(engine::decodeImageFile(file, sink, {true, true}, &error));
            EXPECT_EQ(error, ImageError::Refused);
            // No further strip may be delivered after the sink has said stop.
            EXPECT_EQ(sink.strips, stopAfter);
            // Stopping is the sink's choice, so it must not be logged as a file that failed to
            // load.
            EXPECT_FALSE(log.containsFragment("cannot load"));
        }
    }
}

TEST_F(ImageRowSinkTest, BadFilesAreReportedAsImageReportsThem) {
    std::vector<uint8_t> truncated = encodedPng(300, 600, true);
    truncated.resize(truncated.size() / 2);
    struct Case {
        std::string path;
        ImageError error;
        const char* logged;
    };
    // The files are written while this table is built. missing.png is a path that was never
    // written, and text.png shows that the content decides, not the extension.
    const Case cases[] = {
        {write("half.png", truncated), ImageError::Truncated, "cannot load image"},
        {write("text.png", {'h', 'e', 'l', 'l', 'o'}), ImageError::UnknownFormat, "signature"},
        {(m_dir / "missing.png").string(), ImageError::FileUnreadable, "cannot read image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testing_support::LogCapture log;
        CollectingSink sink;
        // None is the value for success, so the check below needs the call to have replaced it.
        ImageError error = ImageError::None;
        EXPECT_FALSE(engine::decodeImageFile(c.path, sink, {}, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(log.containsFragment(c.logged));
        EXPECT_TRUE(log.containsFragment(c.path));
    }
}

} // namespace
