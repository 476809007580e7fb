// LumoImageWriter's threads, built with ThreadSanitizer: a render-thread loop that keeps
// several writers busy (each worker reserving its file's name in one shared folder), polls
// them every "frame", starts the next write as soon as one is collected and drops writers
// while their workers still write. Any data race between a worker
// and the polling thread, or on a detached worker's task, fails the run.
#include "framework/LumoImageWriter.h"

#include "framework/LumoPhotoFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

engine::Image stripes(int size, uint8_t shade) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = shade;
        pixels[i + 1] = static_cast<uint8_t>(i / 4 % 7 * 30);
        pixels[i + 2] = 0;
        pixels[i + 3] = 255;
    }
    engine::Image image;
    EXPECT_TRUE(image.initWithPixels(size, size, true, std::move(pixels), true));
    return image;
}

class Folder {
public:
    Folder() {
        std::string pattern = ::testing::TempDir() + "writer-race-XXXXXX";
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

TEST(LumoImageWriterRaceTest, WritersPolledEveryFrameAndDroppedMidWriteShareNothing) {
    Folder folder;
    ASSERT_FALSE(folder.path().empty());
    constexpr int kWriters = 4;
    constexpr int kWritesEach = 6;
    std::vector<std::unique_ptr<LumoImageWriter>> writers;
    std::vector<int> written(kWriters, 0);
    for (int i = 0; i < kWriters; ++i)
        writers.push_back(std::make_unique<LumoImageWriter>());

    int started = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        bool allDone = true;
        for (int i = 0; i < kWriters; ++i) {
            if (auto outcome = writers[i]->poll()) {
                EXPECT_TRUE(outcome->written) << outcome->path;
                ++written[i];
            }
            if (!writers[i]->isBusy() && written[i] < kWritesEach) {
                // Every worker reserves its own name in the one folder, all at once.
                const std::string where = folder.path();
                ASSERT_TRUE(writers[i]->start(stripes(96, static_cast<uint8_t>(started)), [where] {
                    return LumoPhotoFolder::uniqueFilePath(where, "picture", ".png");
                }));
                ++started;
            }
            allDone = allDone && written[i] == kWritesEach;
        }
        if (allDone)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the rest of a frame
    }
    EXPECT_EQ(started, kWriters * kWritesEach);

    // Writers that go while their workers write: the workers finish on their own.
    for (int i = 0; i < kWriters; ++i) {
        LumoImageWriter leaving;
        ASSERT_TRUE(leaving.start(stripes(256, 9),
                                  LumoPhotoFolder::uniqueFilePath(folder.path(), "left", ".png")));
    }
    int pictures = 0;
    for (int wait = 0; wait < 2000 && pictures < kWriters * (kWritesEach + 1); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pictures = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().extension() == ".png" && entry.file_size() > 0)
                ++pictures;
    }
    EXPECT_EQ(pictures, kWriters * (kWritesEach + 1));
}

} // namespace
