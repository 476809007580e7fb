// Saving the drawing, through the real save button, the engine's permission requests and the
// host's answers in virtual time: the saved picture, the permission flag, the messages and
// events, a save that may be tried again after every kind of failure, and the way into the
// ending.
#include "colouring/GameEndingScene.h"
#include "tests/colouring/GameDrawSaveFixture.h"

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace colouring_test {
namespace {

// The picture's pixel at (x, y), y up, straight alpha, as written in the PNG.
engine::Color4B filePixel(const engine::Image& image, int x, int y) {
    return engine::testkit::pixelOf(image, x, y);
}

::testing::AssertionResult near(engine::Color4B actual, engine::Color4B expected) {
    // The expected colours come from the unscaled canvas or from constants, while the file holds a
    // scaled and blended picture, so a difference of 3 is let through. A failure prints both
    // colours.
    if (engine::testkit::colorsNear(actual, expected, 3))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << engine::testkit::describeColor(actual) << ", expected "
                                         << engine::testkit::describeColor(expected);
}

// Lists the file names of a folder, sorted because directory_iterator promises no order. The
// error_code constructor turns a folder that is missing, or that is really a plain file, into an
// empty list instead of an exception.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Files may not grow beyond `bytes` while it lives (a full disk, also for root): a write past
// the limit fails with EFBIG as long as SIGXFSZ does not end the process. The VM's handler
// already ignores it (and must stay in place); without one the signal is ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::sigaction(SIGXFSZ, nullptr, &m_previousAction);
        // Remembers whether the default action was in force, in which a write past the limit would
        // end the process. The destructor uses the same flag to tell whether there is an action to
        // put back.
        m_ignoring = m_previousAction.sa_handler == SIG_DFL;
        if (m_ignoring) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            ::sigaction(SIGXFSZ, &ignore, nullptr);
        }
        ::getrlimit(RLIMIT_FSIZE, &m_previousLimit);
        // Starting from the current limits keeps rlim_max as it was. An unprivileged process may
        // raise its soft limit again up to the hard one, but not a lowered hard limit, so the
        // destructor could otherwise fail to restore it. The limit holds for the whole process, so
        // it also reaches writes made on other threads.
        rlimit limited = m_previousLimit;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // The limit goes back first and the signal action second. The other way round, a write between
    // the two calls could still pass the limit while SIGXFSZ has its default action, which ends
    // the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_previousLimit);
        if (m_ignoring)
            ::sigaction(SIGXFSZ, &m_previousAction, nullptr);
    }

private:
    rlimit m_previousLimit{};
    struct sigaction m_previousAction {};
    bool m_ignoring = false;
};

constexpr float kPictureScale = 0.7f;

TEST_F(GameDrawSaveTest, TheSavedPictureIsTheBorderWithPaintingAndLineArtAt70PercentUpright) {
    GameDrawScene* scene = startDrawing();
    ASSERT_TRUE(scene);
    // A dab near the canvas's top-left corner (canvas 860 x 600, y up).
    const Vec2 dab(150, 480);
    touchBegin(1, viewOf(scene, dab));
    touchEnd(1, viewOf(scene, dab));
    // The touches only queue stamps; this frame paints them, so the canvas can be read after it.
    // The alpha check makes sure of an almost opaque dab, since a thin one would mix with the
    // paper in the file and no longer match the canvas colour.
    runFramesWithClock(1);
    const engine::Color4B painted = canvasPixel(scene, 150, 480);
    ASSERT_GT(painted.a, 250);

    // Returns once the host is asked to register, and the file is opened below without a further
    // wait, so it must be complete before the host hears of it. Comparing the whole list also
    // shows that there was one request.
    ASSERT_TRUE(saveGranted(scene));
    EXPECT_EQ(registrations(), std::vector<std::string>{"CameraProxy.registerToPhotoAlbum(\"" +
                                                        savedFile() + "\", \"Playroom\")"});
    EXPECT_EQ(GameDrawSettingManager::shareInstance()->getSavePath(), savedFile());

    engine::Image picture;
    ASSERT_TRUE(picture.initWithFile(savedFile()));
    ASSERT_EQ(picture.width(), kBorderWidth);
    ASSERT_EQ(picture.height(), kBorderHeight);
    // The canvas at 70 % is 602 x 420, centred: its origin lies at (49, 50).
    const auto inPicture = [](Vec2 canvas) {
        // The margins are (700 - 602) / 2 = 49 and (520 - 420) / 2 = 50. The dab at (150, 480)
        // lands at (154, 386), its mirror image from (150, 120) at (154, 134), and the crossing
        // from (430, 300) on the picture's centre, (350, 260).
        return Vec2(49 + canvas.x * kPictureScale, 50 + canvas.y * kPictureScale);
    };
    const Vec2 dabThere = inPicture(dab);
    const Vec2 mirrored = inPicture(Vec2(dab.x, 600 - dab.y));
    const Vec2 lineCrossing = inPicture(Vec2(430, 300)); // the fixture's line art crosses here
    EXPECT_TRUE(near(filePixel(picture, 10, 10), kBorderFrame)) << "the border";
    EXPECT_TRUE(near(filePixel(picture, dabThere.x, dabThere.y), painted)) << "upright painting";
    EXPECT_TRUE(near(filePixel(picture, mirrored.x, mirrored.y),
                     engine::Color4B{kPaper.r, kPaper.g, kPaper.b, 255}))
        << "the paper where a flipped painting would be";
    EXPECT_TRUE(
        near(filePixel(picture, lineCrossing.x, lineCrossing.y), engine::Color4B{20, 20, 20, 255}))
        << "the line art on top";
    // Column 45 lies between the frame, which ends at 40, and the canvas, which begins at 49.
    // Nothing covers it, so the border's transparent window must show.
    EXPECT_EQ(filePixel(picture, 45, 260).a, 0) << "the window beside the 70 % canvas";
    EXPECT_EQ(std::filesystem::status(albumFolder()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0755));
}

TEST_F(GameDrawSaveTest, TheFirstTwoRequestsOfTheProcessPassFalseThreeDenialsShowTwoMessages) {
    GameDrawScene* scene = startDrawing();
    ASSERT_TRUE(scene);
    // Pressing again after each denial also shows that a denial leaves the button usable: a save
    // still counted as started would bring no further request.
    for (int press = 0; press < 3; ++press) {
        pressSave(scene);
        hostAnswersPermission(false);
        runFramesWithClock(1);
    }
    const std::string request = "PermissionProxy.requestPermission(22136, "
                                "\"android.permission.WRITE_EXTERNAL_STORAGE\", \"\", ";
    EXPECT_EQ(
        callsStartingWith("PermissionProxy.requestPermission("),
        (std::vector<std::string>{request + "false)", request + "false)", request + "true)"}));
    EXPECT_EQ(events("game_draw_register_fail_access_denied").size(), 3u);
    ASSERT_EQ(messages().size(), 2u);
    // Searching backwards from position 0 can match at the very start alone, so a result of 0
    // means that the call begins with this text.
    EXPECT_EQ(messages()[0].rfind("ZelGameMsgBox.showMsgBox(\"Please check\", \"The picture could "
                                  "not be saved.",
                                  0),
              0u)
        << messages()[0];
    EXPECT_TRUE(registrations().empty());
    EXPECT_FALSE(scene->isSaveStarted());

    // The counters belong to the process: a new colouring scene goes on from them.
    GameDrawScene* next = startDrawing();
    ASSERT_TRUE(next);
    // The fourth request of the process is the first of this scene. It must still pass true and
    // its denial must add no message, which counters kept in the scene would get wrong.
    pressSave(next);
    hostAnswersPermission(false);
    EXPECT_EQ(callsStartingWith("PermissionProxy.requestPermission(").back(), request + "true)");
    EXPECT_EQ(messages().size(), 2u);
}

TEST_F(GameDrawSaveTest, ASecondPressBeforeTheEndingWritesNoSecondFileAndTheEndingFollows) {
    GameDrawScene* scene = startDrawing();
    ASSERT_TRUE(scene);
    ASSERT_TRUE(saveGranted(scene));
    albumAnswers(savedFile(), CameraProxyAlbumSaved);
    EXPECT_EQ(events("game_draw_register_succ").size(), 1u);

    runSeconds(0.2f);
    pressSave(scene);
    hostAnswersPermission(true);
    // Ten frames of 1/60 s after the 0.2 s make about 0.37 s of virtual time. The real sleeps give
    // the save worker a chance to write, so a second save would show up as another registration or
    // another file.
    for (int frame = 0; frame < 10; ++frame) {
        runFramesWithClock(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(registrations().size(), 1u);
    EXPECT_EQ(filesIn(albumFolder()), std::vector<std::string>{std::string(kHostTime) + ".png"});
    EXPECT_EQ(director()->getRunningScene(), scene) << "0.2 s + 10 frames is not 0.5 s yet";

    // About 0.37 s plus 0.5 s is 0.87 s, which is past the 0.5 s wait and the 0.3 s cross-fade
    // together, so the ending is the running scene by then.
    runSeconds(0.5f); // the ending is made and its 0.3 s cross-fade runs
    EXPECT_NE(dynamic_cast<GameEndingScene*>(director()->getRunningScene()), nullptr);
}

TEST_F(GameDrawSaveTest, AFolderOrFileThatCannotBeMadeIsReportedNeverRegisteredAndMayBeRetried) {
    struct Case {
        const char* what;
        // Hands back the limit that must stay in force during the failing save, or null when the
        // obstacle is a file on disk that mendIt removes.
        std::function<std::unique_ptr<FileSizeLimit>()> breakIt;
        std::function<void()> mendIt;
    };
    const Case cases[] = {
        {"a file where the album folder goes",
         [this] {
             writable.write("Playroom", "not a folder");
             return nullptr;
         },
         [this] { std::filesystem::remove(writable / "Playroom"); }},
        {"a disk that takes no picture", [] { return std::make_unique<FileSizeLimit>(256); },
         [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hosttest::scripted::clearCalls();
        GameDrawScene* scene = startDrawing();
        ASSERT_TRUE(scene);
        {
            // The inner block ends the limit's life before the checks and the second try. Held any
            // longer, it would make the retry fail as well.
            std::unique_ptr<FileSizeLimit> limit = c.breakIt();
            EXPECT_FALSE(saveGranted(scene));
        }
        EXPECT_EQ(messages().size(), 1u);
        EXPECT_EQ(events("game_draw_register_fail_unknown").size(), 1u);
        EXPECT_TRUE(registrations().empty());
        EXPECT_FALSE(scene->isSaveStarted());
        // In the first case the folder's path is a plain file, which filesIn reports as empty. In
        // the second the folder can exist, and the check shows that the cut-off picture was
        // removed.
        EXPECT_EQ(filesIn(albumFolder()), std::vector<std::string>{}) << "no empty file left";

        c.mendIt();
        EXPECT_TRUE(saveGranted(scene)) << "a second try";
        // The retry gets the plain name without a "-2", because the failed attempt left no file
        // that holds the pinned time.
        EXPECT_TRUE(std::filesystem::file_size(savedFile()) > 0);
        std::filesystem::remove_all(albumFolder());
    }
}

TEST_F(GameDrawSaveTest, AFailedRegistrationAnUnknownCodeAndNoAnswerAreFailuresThatMayBeRetried) {
    struct Case {
        const char* what;
        std::function<void()> hostAnswers;
        const char* event;
        size_t messagesShown;
    };
    const Case cases[] = {
        {"failed", [this] { albumAnswers(savedFile(), CameraProxyAlbumFailed); },
         "game_draw_register_fail_unknown", 1},
        {"access denied", [this] { albumAnswers(savedFile(), CameraProxyAlbumAccessDenied); },
         "game_draw_register_fail_access_denied", 1},
        {"an unknown code", [this] { albumAnswers(savedFile(), 7); },
         "game_draw_register_fail_unknown", 1},
        {"no answer",
         [this] {
             // Half a second is shorter than the registration timeout, so no message may have come
             // yet. Advancing the clock then passes the whole timeout without running frames, and
             // the frame run after hostAnswers is the one that notices.
             runSeconds(0.5f);
             EXPECT_TRUE(messages().empty()) << "not yet";
             clock().advance(GameDrawScene::kRegistrationTimeout);
         },
         "game_draw_register_fail_unknown", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hosttest::scripted::clearCalls();
        // Denial messages are counted for the process, so the count goes back to zero to keep one
        // case from using up the messages of another.
        GameDrawScene::deniedMessageCount = 0;
        GameDrawScene* scene = startDrawing();
        ASSERT_TRUE(scene);
        ASSERT_TRUE(saveGranted(scene));
        c.hostAnswers();
        runFramesWithClock(1);
        EXPECT_EQ(events(c.event).size(), 1u);
        EXPECT_EQ(messages().size(), c.messagesShown);
        EXPECT_FALSE(scene->isSaveStarted());
        albumAnswers(savedFile(), CameraProxyAlbumSaved); // too late: nobody waits for it
        // One second is longer than the wait and the cross-fade before the ending, so a late
        // success that was still accepted would have changed the scene by now.
        runSeconds(1.0f);
        EXPECT_EQ(director()->getRunningScene(), scene) << "the painting stays";
        EXPECT_TRUE(events("game_draw_register_succ").empty());

        ASSERT_TRUE(saveGranted(scene)) << "a second try";
        EXPECT_EQ(registrations().size(), 2u);
        EXPECT_EQ(registrations().back(), "CameraProxy.registerToPhotoAlbum(\"" +
                                              savedFile(std::string(kHostTime) + "-2") +
                                              "\", \"Playroom\")")
            << "two saves in one second keep both pictures";
        // The host time is pinned, so pictures left here would push the next case on to other
        // suffixes and its "-2" check would fail.
        std::filesystem::remove_all(albumFolder());
    }
}

TEST_F(GameDrawSaveTest, AnEmptyHostTimeNamesTheFileByTheEngineClock) {
    // Replaces the fixed time given in SetUp, so the name has to come from the engine clock.
    hosttest::scripted::answerString("getLocalTimeWithDelta", "");
    GameDrawScene* scene = startDrawing();
    ASSERT_TRUE(scene);
    // The name is taken when the permission is granted, before any frame runs.
    const std::string expected = engine::localDateTimeText(clock().now()) + ".png";
    ASSERT_TRUE(saveGranted(scene));
    EXPECT_EQ(filesIn(albumFolder()), std::vector<std::string>{expected});
}

} // namespace
} // namespace colouring_test
