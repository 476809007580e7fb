// Loading from and saving to files: error codes, log lines naming the file, no half files.
#include "engine/image/Image.h"
#include "tests/engine/image/ImageFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

using engine::Image;
using engine::ImageError;
using engine::ImageFormat;
namespace fs = std::filesystem;
namespace fx = image_fixtures;

namespace {

// Gives each test its own temporary directory, so that filesIn can check the exact set of files
// left behind.
class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "image-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, hence the writable buffer, and m_dir is taken from
        // it afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    std::vector<std::string> filesIn(const fs::path& dir) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified; sorting lets the tests compare against a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }
    static Image picture(bool hasAlpha) {
        Image image;
        EXPECT_TRUE(image.initWithPixels(20, 10, hasAlpha, fx::gradientPixels(20, 10, hasAlpha)));
        return image;
    }

    fs::path m_dir;
};

TEST_F(ImageFileTest, SavesAndLoadsByExtension) {
    struct Case {
        const char* name;
        ImageFormat format;
    };
    const Case cases[] = {{"a.png", ImageFormat::Png},
                          {"b.PNG", ImageFormat::Png},
                          {"c.jpg", ImageFormat::Jpeg},
                          {"d.JPEG", ImageFormat::Jpeg}};
    // Has alpha on purpose: PNG must keep it and JPEG must drop it.
    const Image original = picture(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(original.saveToFile(path(c.name)));
        EXPECT_EQ(original.lastError(), ImageError::None);
        Image loaded;
        ASSERT_TRUE(loaded.initWithFile(path(c.name)));
        EXPECT_EQ(loaded.sourceFormat(), c.format);
        EXPECT_EQ(loaded.width(), 20);
        EXPECT_EQ(loaded.hasAlpha(), c.format == ImageFormat::Png);
        // PNG is lossless, so the pixels must match exactly. JPEG is lossy and has no alpha
        // channel, which leaves format, width and alpha flag to compare.
        if (c.format == ImageFormat::Png) {
            EXPECT_EQ(loaded.pixels(), original.pixels());
        }
    }
    // Only the saved files remain: no temporary file is left behind.
    EXPECT_EQ(filesIn(m_dir), (std::vector<std::string>{"a.png", "b.PNG", "c.jpg", "d.JPEG"}));
}

TEST_F(ImageFileTest, SavingReplacesAnExistingFile) {
    // The old content is not an image, so the load below can succeed only if the save really
    // replaced it.
    ASSERT_TRUE(fx::writeFile(path("old.png"), std::vector<uint8_t>(5000, 'x')));
    ASSERT_TRUE(picture(false).saveToFile(path("old.png")));
    Image loaded;
    ASSERT_TRUE(loaded.initWithFile(path("old.png")));
    EXPECT_EQ(loaded.pixels(), picture(false).pixels());
}

TEST_F(ImageFileTest, LoadErrorsNameTheFile) {
    fs::create_directory(path("folder.png"));
    ASSERT_TRUE(fx::writeFile(path("empty.png"), {}));
    std::vector<uint8_t> png;
    // The first 40 bytes of this file are the 8-byte signature, the 25-byte IHDR chunk and 7 bytes
    // of the next chunk, so cut.png is recognised as a PNG and fails as Truncated.
    ASSERT_TRUE(picture(true).encodePng(png));
    ASSERT_TRUE(
        fx::writeFile(path("cut.png"), std::vector<uint8_t>(png.begin(), png.begin() + 40)));
    ASSERT_TRUE(fx::writeFile(path("text.jpg"), {'h', 'e', 'l', 'l', 'o'}));

    struct Case {
        std::string file;
        ImageError expected;
    };
    const Case cases[] = {
        {"missing.png", ImageError::FileUnreadable},
        {"folder.png", ImageError::FileUnreadable},
        {"empty.png", ImageError::Empty},
        {"cut.png", ImageError::Truncated},
        {"text.jpg", ImageError::UnknownFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testing_support::LogCapture log;
        Image image;
        EXPECT_FALSE(image.initWithFile(path(c.file)));
        EXPECT_EQ(image.lastError(), c.expected) << engine::imageErrorName(image.lastError());
        const auto texts = log.texts("engine");
        ASSERT_EQ(texts.size(), 1u);
        // The full path has to appear in double quotes, whichever stage of loading failed.
        EXPECT_NE(texts[0].find("\"" + path(c.file) + "\""), std::string::npos) << texts[0];
    }
}

TEST_F(ImageFileTest, AFailedSaveLeavesNoFile) {
    ASSERT_TRUE(fx::writeFile(path("plain-file"), {'x'}));
    // A file cannot be renamed over a directory. The entry inside lets the last listing show that
    // the directory survived untouched.
    fs::create_directories(path("taken.png/inside"));
    struct Case {
        const char* name;
        std::string target;
    };
    const Case cases[] = {
        {"unknown extension", path("picture.bmp")},
        {"no extension", path("picture")},
        {"missing folder", path("no-such-folder/picture.png")},
        {"parent is a file", path("plain-file/picture.png")},
        {"target is a folder", path("taken.png")}, // fails at rename, after the write
    };
    const Image image = picture(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LogCapture log;
        EXPECT_FALSE(image.saveToFile(c.target));
        // All five causes give the same code; the log line adds the target path.
        EXPECT_EQ(image.lastError(), ImageError::EncodeFailed);
        const auto texts = log.texts("engine");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(c.target), std::string::npos) << texts[0];
    }
    // Runs after all five failures: a leftover temporary file, a partial picture or a newly made
    // no-such-folder would show up in this list.
    EXPECT_EQ(filesIn(m_dir), (std::vector<std::string>{"plain-file", "taken.png"}));
    EXPECT_EQ(filesIn(path("taken.png")), (std::vector<std::string>{"inside"}));

    // An image without pixels cannot be saved either, and the old file stays as it was.
    ASSERT_TRUE(fx::writeFile(path("keep.png"), {'k'}));
    testing_support::LogCapture log;
    EXPECT_FALSE(Image().saveToFile(path("keep.png")));
    // Still the single byte written above, so the refusal neither truncated nor replaced the
    // target.
    EXPECT_EQ(fs::file_size(path("keep.png")), 1u);
}

} // namespace
