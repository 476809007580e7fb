// LumoImageWriter: a picture is encoded and written on a worker while the caller goes on,
// its outcome is collected once, one write at a time, failures say so and leave no empty
// placeholder, and a writer that goes while its worker writes lets the worker finish.
#include "framework/LumoImageWriter.h"

#include "framework/LumoPhotoFolder.h"
#include "tests/engine/platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using platform_test::TempDirectory;

// A premultiplied RGBA picture of `width` × `height`: red at half coverage on the left half,
// opaque blue on the right.
engine::Image halfRedHalfBlue(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            const bool left = x < width / 2;
            p[0] = left ? 128 : 0;
            p[1] = 0;
            p[2] = left ? 0 : 255;
            p[3] = left ? 128 : 255;
        }
    engine::Image image;
    EXPECT_TRUE(image.initWithPixels(width, height, true, std::move(pixels), true));
    return image;
}

// Polls as a frame loop would, sleeping a frame in between, for at most ten seconds.
LumoImageWriter::Outcome pollUntilDone(LumoImageWriter& writer) {
    for (int frame = 0; frame < 600; ++frame) {
        if (auto outcome = writer.poll())
            return *outcome;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    ADD_FAILURE() << "the write did not finish";
    return {};
}

TEST(LumoImageWriterTest, WritesThePictureWithStraightAlphaAndReportsOnce) {
    TempDirectory folder;
    LumoImageWriter writer;
    ASSERT_TRUE(writer.start(halfRedHalfBlue(8, 4), folder / "picture.png"));
    EXPECT_TRUE(writer.isBusy());
    const LumoImageWriter::Outcome outcome = pollUntilDone(writer);
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.path, folder / "picture.png");
    EXPECT_FALSE(writer.isBusy());
    EXPECT_FALSE(writer.poll().has_value()) << "an outcome is collected once";

    engine::Image back;
    ASSERT_TRUE(back.initWithFile(folder / "picture.png"));
    ASSERT_EQ(back.width(), 8);
    ASSERT_EQ(back.height(), 4);
    ASSERT_TRUE(back.hasAlpha());
    const uint8_t* left = &back.pixels()[0];
    const uint8_t* right = &back.pixels()[7 * 4];
    EXPECT_EQ((std::vector<int>{left[0], left[1], left[2], left[3]}),
              (std::vector<int>{255, 0, 0, 128}));
    EXPECT_EQ((std::vector<int>{right[0], right[1], right[2], right[3]}),
              (std::vector<int>{0, 0, 255, 255}));
}

TEST(LumoImageWriterTest, OneWriteAtATimeThenTheNext) {
    TempDirectory folder;
    LumoImageWriter writer;
    ASSERT_TRUE(writer.start(halfRedHalfBlue(64, 64), folder / "one.png"));
    EXPECT_FALSE(writer.start(halfRedHalfBlue(4, 4), folder / "two.png"));
    EXPECT_TRUE(pollUntilDone(writer).written);
    EXPECT_FALSE(std::filesystem::exists(folder / "two.png"));
    ASSERT_TRUE(writer.start(halfRedHalfBlue(4, 4), folder / "two.png"));
    EXPECT_TRUE(pollUntilDone(writer).written);
    EXPECT_TRUE(std::filesystem::exists(folder / "two.png"));
}

TEST(LumoImageWriterTest, APathChosenOnTheWorkerIsReportedAndNoPathIsAFailure) {
    TempDirectory folder;
    LumoImageWriter writer;
    std::thread::id chooser; // written by the worker, read after the outcome (a join) came
    ASSERT_TRUE(writer.start(halfRedHalfBlue(4, 4), [&] {
        chooser = std::this_thread::get_id();
        return LumoPhotoFolder::uniqueFilePath(folder.path(), "t", ".png");
    }));
    const LumoImageWriter::Outcome chosen = pollUntilDone(writer);
    EXPECT_TRUE(chosen.written);
    EXPECT_EQ(chosen.path, folder / "t.png");
    EXPECT_NE(chooser, std::this_thread::get_id());

    ASSERT_TRUE(writer.start(halfRedHalfBlue(4, 4), [] { return std::string(); }));
    const LumoImageWriter::Outcome none = pollUntilDone(writer);
    EXPECT_FALSE(none.written);
    EXPECT_EQ(none.path, "");
}

TEST(LumoImageWriterTest, APictureMadeOnTheWorkerIsWrittenAndNoPictureChoosesNoPath) {
    TempDirectory folder;
    LumoImageWriter writer;
    std::thread::id maker; // written by the worker, read after the outcome (a join) came
    bool chosen = false;
    ASSERT_TRUE(writer.start(
        [&]() -> std::optional<engine::Image> {
            maker = std::this_thread::get_id();
            return halfRedHalfBlue(6, 2);
        },
        [&] { return folder / "made.png"; }));
    EXPECT_TRUE(pollUntilDone(writer).written);
    EXPECT_NE(maker, std::this_thread::get_id());
    engine::Image back;
    ASSERT_TRUE(back.initWithFile(folder / "made.png"));
    EXPECT_EQ(back.width(), 6);

    ASSERT_TRUE(writer.start([]() -> std::optional<engine::Image> { return std::nullopt; },
                             [&] {
                                 chosen = true;
                                 return LumoPhotoFolder::uniqueFilePath(folder.path(), "n", ".png");
                             }));
    const LumoImageWriter::Outcome none = pollUntilDone(writer);
    EXPECT_FALSE(none.written);
    EXPECT_EQ(none.path, "");
    EXPECT_FALSE(chosen) << "no name is reserved for a picture that was not made";
}

TEST(LumoImageWriterTest, AFailedWriteIsReportedAndDropsOnlyAnEmptyPlaceholder) {
    TempDirectory folder;
    LumoImageWriter writer;

    ASSERT_TRUE(writer.start(halfRedHalfBlue(4, 4), folder / "missing/picture.png"));
    EXPECT_FALSE(pollUntilDone(writer).written);

    // A reserved name whose picture cannot be encoded (no such format) is given back.
    const std::string reserved = LumoPhotoFolder::uniqueFilePath(folder.path(), "t", ".bmp");
    ASSERT_TRUE(std::filesystem::exists(reserved));
    ASSERT_TRUE(writer.start(halfRedHalfBlue(4, 4), reserved));
    EXPECT_FALSE(pollUntilDone(writer).written);
    EXPECT_FALSE(std::filesystem::exists(reserved));

    // A file with content stays as it was.
    folder.write("old.bmp", "an older file");
    ASSERT_TRUE(writer.start(halfRedHalfBlue(4, 4), folder / "old.bmp"));
    EXPECT_FALSE(pollUntilDone(writer).written);
    EXPECT_EQ(platform_test::readWholeFile(folder / "old.bmp"), "an older file");
}

TEST(LumoImageWriterTest, AWriterThatGoesMidWriteLetsTheWorkerFinish) {
    TempDirectory folder;
    const std::string path = folder / "large.png";
    {
        LumoImageWriter writer;
        ASSERT_TRUE(writer.start(halfRedHalfBlue(1500, 1500), path));
    } // the worker is most likely still encoding here
    for (int attempt = 0; attempt < 1000 && !std::filesystem::exists(path); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    engine::Image back;
    ASSERT_TRUE(back.initWithFile(path)) << "the picture arrives whole (the write is atomic)";
    EXPECT_EQ(back.width(), 1500);
}

} // namespace
