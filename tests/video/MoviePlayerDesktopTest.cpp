// The player against the real DesktopBackend (its headless media part, which can decode
// nothing and reports every load as a failed video): each failure moves the player on, the
// last one takes it back to the album, one viewing event per video reaches the backend, and
// the departure is counted in the backend's property store. The render thread's queue is
// drained inside the frames, as the desktop app does.
#include "tests/video/MoviePlayerTestFixture.h"

#include "host/ZelGameProperty.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace video_test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

class MoviePlayerDesktopTest : public MoviePlayerTest {
protected:
    void SetUp() override {
        MoviePlayerTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "playroom-video-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        hosttest::desktop::install({"--data-dir", (m_root / "data").string(), "--no-open-urls"});
    }
    void TearDown() override {
        MoviePlayerTest::TearDown();
        hosttest::desktop::close();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    // Frames with the host's reports delivered between them, until `done` or `frames` ran.
    template <typename Done>
    bool runUntil(Done done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            hosttest::desktop::drain();
            runFrames(1);
        }
        return done();
    }

    fs::path m_root;
};

TEST_F(MoviePlayerDesktopTest, FailedVideosMoveOnAndTheLastReturnsToTheAlbum) {
    MoviePlayerScene* scene = MoviePlayerScene::create(true, {101, 102}, 0);
    ASSERT_TRUE(scene);
    director()->runWithScene(scene);
    EXPECT_TRUE(runUntil([&] { return scene->getPlayIndex() == 1; }, 600));
    EXPECT_TRUE(runUntil([&] { return onAlbum(); }, 600));
    EXPECT_EQ(g_albumScenesMade, 1);
    // Nothing was watched: the visit does not count towards the review request.
    EXPECT_EQ(ZelGameProperty::getInt(MoviePlayerScene::kPlayCountKey, 0), 0);
    EXPECT_TRUE(m_log.contains("the video could not be played; moving on"));

    // The backend's analytics file: one viewing event per video, each ended by the error.
    std::ifstream in(m_root / "data" / "events.jsonl");
    std::vector<std::string> viewings;
    for (std::string line; std::getline(in, line);)
        if (line.find("\"event\":\"movie_play_info\"") != std::string::npos)
            viewings.push_back(line);
    ASSERT_EQ(viewings.size(), 2u);
    EXPECT_THAT(viewings[0], HasSubstr("\"movie_title\":\"play_movie_101_en\""));
    EXPECT_THAT(viewings[1], HasSubstr("\"movie_title\":\"play_movie_102_en\""));
    for (const std::string& line : viewings)
        EXPECT_THAT(line, HasSubstr("\"last_act\":\"error\""));
}

} // namespace
} // namespace video_test
