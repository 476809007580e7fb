// The capture's workers, built with ThreadSanitizer: a render-thread loop that runs several
// captures at once - each a worker that decodes the photo and makes its preview and thumbnail,
// then a writer that merges the photo with the character and writes it under a name reserved
// in one shared folder - polling them every "frame" and starting the next job as soon as one
// is collected, then captures dropped while their workers still run. Any data race between a
// worker and the polling thread, or on a detached worker's job, fails the run.
#include "camera/detail/PhotoComposer.h"
#include "framework/LumoImageWriter.h"
#include "framework/LumoPhotoFolder.h"
#include "framework/LumoWorker.h"
#include "tests/engine/platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using camera_detail::CapturedPhoto;
using platform_test::TempDirectory;

std::string writePicture(const std::string& path, int w, int h, bool alpha) {
    const int channels = alpha ? 4 : 3;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * channels);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7 % 251);
    engine::Image image;
    EXPECT_TRUE(image.initWithPixels(w, h, alpha, std::move(pixels)));
    EXPECT_TRUE(image.saveToFile(path));
    return path;
}

// The pictures in `folder` with `extension` that decode, and their sides.
std::vector<int> picturesIn(const std::string& folder, const std::string& extension) {
    std::vector<int> sides;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        engine::Image image;
        if (entry.path().extension() == extension && entry.file_size(error) > 0 &&
            image.initWithFile(entry.path().string()))
            sides.push_back(image.width());
    }
    return sides;
}

// One capture: the photo's worker, then the merge's writer.
struct Capture {
    std::unique_ptr<LumoWorker<CapturedPhoto>> prepare;
    std::unique_ptr<LumoImageWriter> merge;
    bool done = false;

    void start(const std::string& photo, const std::string& thumbnail) {
        prepare = std::make_unique<LumoWorker<CapturedPhoto>>();
        ASSERT_TRUE(prepare->start([photo, thumbnail] {
            return camera_detail::prepareCapturedPhoto(photo, 96, 64, thumbnail);
        }));
    }
    // One frame's poll; starts the merge when the photo is ready.
    void poll(const std::string& character, const std::string& album) {
        if (prepare) {
            std::optional<CapturedPhoto> captured = prepare->poll();
            if (!captured)
                return;
            prepare.reset();
            ASSERT_TRUE(captured->photo);
            EXPECT_EQ(captured->preview.width(), 96);
            EXPECT_TRUE(captured->thumbnailWritten);
            startMerge(std::move(*captured->photo), character, album);
        } else if (merge) {
            std::optional<LumoImageWriter::Outcome> outcome = merge->poll();
            if (!outcome)
                return;
            EXPECT_TRUE(outcome->written) << outcome->path;
            merge.reset();
            done = true;
        }
    }
    void startMerge(camera_detail::SquarePhoto photo, const std::string& character,
                    const std::string& album) {
        camera_detail::CharacterPlacement placement;
        placement.size = engine::Size(40, 40);
        placement.centre = engine::Vec2(30, 60);
        placement.previewSide = 96;
        auto square = std::make_shared<camera_detail::SquarePhoto>(std::move(photo));
        merge = std::make_unique<LumoImageWriter>();
        ASSERT_TRUE(merge->start(
            [square, placement, character]() mutable {
                placement.picture.initWithFile(character);
                return camera_detail::mergePhoto(*square, placement);
            },
            [album] {
                const std::string folder = LumoPhotoFolder::makeFolder(album, "album");
                return LumoPhotoFolder::uniqueFilePath(folder, "photo", ".jpg");
            }));
    }
};

TEST(CaptureWorkerRaceTest, CapturesPolledEveryFrameAndDroppedMidJobShareNothing) {
    TempDirectory folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string photo = writePicture(folder / "photo.jpg", 360, 240, false);
    const std::string character = writePicture(folder / "character.png", 32, 32, true);
    constexpr int kCaptures = 4;
    constexpr int kRounds = 3;
    std::vector<Capture> captures(kCaptures);
    std::vector<int> finished(kCaptures, 0);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        bool allDone = true;
        for (int i = 0; i < kCaptures; ++i) {
            Capture& capture = captures[static_cast<size_t>(i)];
            capture.poll(character, folder.path());
            if (capture.done) {
                capture.done = false;
                ++finished[static_cast<size_t>(i)];
            }
            if (!capture.prepare && !capture.merge && finished[static_cast<size_t>(i)] < kRounds)
                capture.start(photo, folder / ("thumb_" + std::to_string(i) + ".jpg"));
            allDone = allDone && finished[static_cast<size_t>(i)] == kRounds;
        }
        if (allDone)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the rest of a frame
    }
    EXPECT_EQ(picturesIn(folder / "album", ".jpg"), std::vector<int>(kCaptures * kRounds, 240));

    // Captures that go while their workers run: a photo being prepared, a merge being made.
    for (int i = 0; i < kCaptures; ++i) {
        Capture leaving;
        leaving.start(photo, folder / ("left_" + std::to_string(i) + ".jpg"));
        Capture merging;
        std::optional<camera_detail::SquarePhoto> square = camera_detail::loadSquarePhoto(photo);
        ASSERT_TRUE(square);
        merging.startMerge(std::move(*square), character, folder.path());
    }
    std::vector<int> merged, thumbnails;
    for (int wait = 0; wait < 2000; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        merged = picturesIn(folder / "album", ".jpg");
        thumbnails = picturesIn(folder.path(), ".jpg");
        if (merged.size() == kCaptures * (kRounds + 1) && thumbnails.size() == 2 * kCaptures + 1)
            break;
    }
    EXPECT_EQ(merged.size(), static_cast<size_t>(kCaptures * (kRounds + 1)));
    // The photo, the thumbnails of the finished captures and of the dropped ones.
    EXPECT_EQ(thumbnails.size(), static_cast<size_t>(2 * kCaptures + 1));
}

} // namespace
