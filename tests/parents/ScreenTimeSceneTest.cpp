// The day's limit in the running app: the app shell counts every frame, lets a video play to
// its end, ends any other screen at once (keeping a painting), starts on the rest screen when
// the day's time is used up, and the rest screen leaves only through the parental lock's
// choices or a new day.
#include "tests/parents/ScreenTimeFixture.h"

#include "colouring/GameDrawScene.h"
#include "engine/input/KeypadDispatcher.h"
#include "parents/ParentsCornerScene.h"
#include "scenes/IntroCoverScene.h"
#include "video/MoviePlayerScene.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace parents_test {
namespace {

using colouring_test::kPaper;

// Both the position reports and the completion report are fired at this host class.
constexpr const char* kPlayer = "org/playroom/host/common/MoviePlayerProxy";

class ScreenTimeSceneTest : public ScreenTimeTest {
protected:
    // The player's reports, as the host sends them.
    static void playerReports(const char* method, const char* signature,
                              const std::vector<hosttest::CallbackArg>& args) {
        // A failed assertion here returns only from this helper, so the calling test carries on,
        // already marked as failed.
        ASSERT_TRUE(hosttest::fireVoid(kPlayer, method, signature, args));
    }
    // The three arguments follow the order of the signature (ZII)V: a boolean, then two integers.
    // Only the position varies between calls.
    static void playing(int position) {
        playerReports("nativeNotifyOnPlayingInfo", "(ZII)V",
                      {hosttest::CallbackArg::boolean(true),
                       hosttest::CallbackArg::integer(position),
                       hosttest::CallbackArg::integer(30000)});
    }

    // Waits (frames and a little real time: a worker writes it) until `path` exists.
    bool waitForFile(const std::string& path) {
        // Each round sleeps 10 ms for the worker and then runs one frame, so a missing file is
        // given up on after 200 rounds, at least two seconds of real time.
        for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            runFramesWithClock(1);
        }
        // The loop ends either on finding the file or on running out of rounds, so the file is
        // looked up once more to tell the two apart.
        return std::filesystem::exists(path);
    }

    // Paints one tap at `point` of the canvas with the first crayon.
    void paintAt(GameDrawScene* scene, Vec2 point) {
        // The touch begins and ends at one point with no frame between. The single frame
        // afterwards also adds 1/60 s to the day's count while the keeper is counting, which
        // matters in tests that start close to the limit.
        touchBegin(1, viewOf(scene, point));
        touchEnd(1, viewOf(scene, point));
        runFramesWithClock(1);
    }
};

TEST_F(ScreenTimeSceneTest, FramesCountAcrossScenesUntilTheBackground) {
    storeCount(kToday, 0, 30);
    launch(true);
    // The launch has already run one frame, so 59 more make 60, which is exactly one second.
    runFramesWithClock(59);
    EXPECT_NEAR(keeper()->getUsedSecondsToday(), 1.0, 1e-6) << "one engine second of frames";
    startDrawing();
    runFramesWithClock(60);
    // Opening the drawing takes two counted frames: 60 before it, 2 for it and 60 after it make
    // 122 frames, or 2 + 2/60 s.
    EXPECT_NEAR(keeper()->getUsedSecondsToday(), 2.0 + 2.0 / 60, 1e-6);
    m_app->applicationDidEnterBackground();
    // Barely two seconds have passed, well short of the half minute between regular writes, so
    // this value can only come from going to the background.
    EXPECT_NEAR(ZelGameProperty::getDouble(ScreenTimeKeeper::kUsedSecondsKey, 0), 2.0 + 2.0 / 60,
                1e-6);
    m_app->applicationWillEnterForeground();
}

TEST_F(ScreenTimeSceneTest, AVideoPlaysToItsEndThenTheRestScreenTakesOver) {
    // 890 of the 900 allowed seconds are used. The two half seconds below leave about nine, which
    // the ten-second run then uses up.
    storeCount(kToday, 15 * 60 - 10, 15);
    launch(true);
    auto* player = MoviePlayerScene::create(true, {101, 102}, 0);
    ASSERT_NE(player, nullptr);
    director()->replaceScene(player);
    runSeconds(0.5f);
    playing(1000);
    runSeconds(0.5f);
    player->onClickPauseBtn(nullptr); // the child pauses just before the time is up
    // The pause button is hidden while the video is paused, so its visibility stands for the
    // playing state in the checks below.
    ASSERT_FALSE(player->getPauseButton()->isVisible());

    runSeconds(10);
    ASSERT_TRUE(keeper()->isTimeUp());
    ASSERT_EQ(runningScene(), player) << "the video plays on";
    EXPECT_TRUE(player->isEndingAfterCurrentVideo());
    EXPECT_TRUE(player->getPauseButton()->isVisible()) << "a paused video plays again";
    // The list holds a second video, so an index that stays at 0 means the press was ignored, not
    // that there was nowhere to go.
    player->onClickNextBtn(nullptr);
    player->onClickPauseBtn(nullptr);
    EXPECT_EQ(player->getPlayIndex(), 0) << "no next video once the time is up";
    EXPECT_TRUE(player->getPauseButton()->isVisible());
    // Time alone does not end the video: the scene stays until the host reports completion.
    runSeconds(20);
    EXPECT_EQ(runningScene(), player);

    ASSERT_TRUE(hosttest::fireVoid(kPlayer, "nativeNotifyOnMoviePlayerComplete", "()V", {}));
    EXPECT_TRUE(runUntilResting(2)) << "the rest screen follows the video's end";
    EXPECT_EQ(ZelGameProperty::getInt(MoviePlayerScene::kPlayCountKey, 0), 1)
        << "the watched video counts as a visit";
}

TEST_F(ScreenTimeSceneTest, ColouringEndsAtOnceAndThePaintingIsBackTheSameDay) {
    // Two seconds are left, or 120 frames. Launching, opening the drawing and the two taps use
    // only a handful of them, so both taps land before the time is up.
    storeCount(kToday, 15 * 60 - 2, 15);
    launch(true);
    GameDrawScene* scene = startDrawing(2);
    ASSERT_TRUE(scene && scene->getCanvasTexture());
    paintAt(scene, Vec2(200, 200));
    paintAt(scene, Vec2(500, 300));
    const engine::Color4B painted = canvasPixel(scene, 200, 200);
    ASSERT_EQ(painted.a, 255);
    ASSERT_NE(painted.r, kPaper.r) << "the tap painted a colour";
    ASSERT_TRUE(runFramesUntil([] { return keeper()->isTimeUp(); }, 5 * 60));
    runFramesWithClock(1);
    EXPECT_NE(restScene(), nullptr) << "the colouring screen ends at once";

    // Kept paintings are numbered from 1 while startDrawing counts from 0, so startDrawing(2) goes
    // with picture 3 and startDrawing(4) with picture 5.
    const std::string kept = GameDrawScene::keptPaintingPath(3, kToday);
    ASSERT_TRUE(waitForFile(kept));
    // Another picture's painting of yesterday is stale.
    const std::string stale = GameDrawScene::keptPaintingPath(5, kYesterday);
    // The stale file is a copy of a real painting, so if it were wrongly restored, the pixel at
    // (200, 200) would show it.
    std::filesystem::copy_file(kept, stale);

    keeper()->grantExtraMinutes(15);
    runSeconds(1);
    ASSERT_EQ(restScene(), nullptr);
    scene = startDrawing(4);
    ASSERT_TRUE(scene);
    EXPECT_EQ(canvasPixel(scene, 200, 200).a, 0) << "another picture starts empty";
    EXPECT_FALSE(std::filesystem::exists(stale));
    // Opening another picture clears yesterday's file but must leave today's painting of picture 3
    // alone.
    EXPECT_TRUE(std::filesystem::exists(kept));

    scene = startDrawing(2);
    ASSERT_TRUE(scene);
    for (const Vec2 point : {Vec2(200, 200), Vec2(500, 300)}) {
        const engine::Color4B back = canvasPixel(scene, int(point.x), int(point.y));
        EXPECT_EQ(back.a, 255);
        // The colour has been through a file, so each channel may be off by up to 2.
        EXPECT_NEAR(back.r, painted.r, 2);
        EXPECT_NEAR(back.g, painted.g, 2);
        EXPECT_NEAR(back.b, painted.b, 2);
    }
    EXPECT_EQ(canvasPixel(scene, 700, 500).a, 0) << "only what was painted comes back";
    EXPECT_FALSE(std::filesystem::exists(kept)) << "the painting lives on the canvas again";
}

TEST_F(ScreenTimeSceneTest, APictureBeingSavedReachesTheAlbumBeforeTheRestScreen) {
    storeCount(kToday, 15 * 60 - 5, 15);
    launch(true);
    GameDrawScene* scene = startDrawing(2);
    ASSERT_TRUE(scene);
    paintAt(scene, Vec2(200, 200));
    ASSERT_TRUE(saveGranted(scene)) << "the album is asked to take the picture";
    // Five seconds are left at the start, and up to six seconds of frames are allowed for using
    // them up.
    ASSERT_TRUE(runFramesUntil([] { return keeper()->isTimeUp(); }, 6 * 60));
    // Without a save in flight, one frame after the limit is enough to end the colouring screen,
    // so five show that it is really waiting.
    runFramesWithClock(5);
    EXPECT_EQ(runningScene(), scene) << "the save in flight is not cut off";

    const std::string saved = savedFile(std::string(kToday) + "100000");
    EXPECT_TRUE(std::filesystem::exists(saved));
    albumAnswers(saved, CameraProxyAlbumSaved);
    EXPECT_EQ(events("game_draw_register_succ").size(), 1u);
    EXPECT_TRUE(runUntilResting(2)) << "the rest screen follows the album's answer";
}

TEST_F(ScreenTimeSceneTest, AGrownUpInTheCornerIsNotInterrupted) {
    storeCount(kToday, 15 * 60 - 1, 15);
    launch(true);
    ParentsCornerScene* corner = ParentsCornerScene::create();
    ASSERT_NE(corner, nullptr);
    director()->replaceScene(corner);
    runSeconds(3);
    ASSERT_TRUE(keeper()->isTimeUp());
    EXPECT_EQ(runningScene(), corner);
    // Time ran out in the corner without effect; leaving it is what lets the rest screen appear.
    corner->onClickCloseBtn(nullptr); // home, where the child is again
    EXPECT_TRUE(runUntilResting(2));
}

TEST_F(ScreenTimeSceneTest, ARelaunchTheSameDayStartsOnTheRestScreen) {
    // 20 seconds are left, so the first launch still opens on the intro and the rest screen comes
    // within the 25 seconds allowed.
    storeCount(kToday, 15 * 60 - 20, 15);
    launch();
    EXPECT_NE(dynamic_cast<IntroCoverScene*>(runningScene()), nullptr);
    ASSERT_TRUE(runUntilResting(25));
    // Killed right away: what the store holds decides.
    struct Case {
        const char* day;
        bool resting;
    };
    // The cases build on each other through the store. If the launch on yesterday's date had
    // stored that day, the third case would look like a later day and start the count again.
    for (const Case& c :
         {Case{kToday, true}, Case{kYesterday, true}, Case{kToday, true}, Case{kTomorrow, false}}) {
        SCOPED_TRACE(c.day);
        setDay(c.day);
        launch();
        EXPECT_EQ(restScene() != nullptr, c.resting);
        EXPECT_EQ(dynamic_cast<IntroCoverScene*>(runningScene()) != nullptr, !c.resting);
    }
    // The one frame that launching runs is all the new day has counted.
    EXPECT_NEAR(keeper()->getUsedSecondsToday(), 1.0 / 60, 1e-6) << "the next day counts from 0";
}

TEST_F(ScreenTimeSceneTest, OnlyTheLockLeavesTheRestScreen) {
    storeCount(kToday, 15 * 60, 15);
    launch();
    RestScene* rest = restScene();
    ASSERT_NE(rest, nullptr);
    runSeconds(1);

    // Nothing a child does: the back key, taps on the sleeper and around it.
    engine::KeypadDispatcher::getInstance().dispatchBackKey();
    for (const Vec2 point : {Vec2(683, 384), Vec2(683, 700), Vec2(20, 20)}) {
        touchBegin(2, designToView(point));
        touchEnd(2, designToView(point));
    }
    runSeconds(1);
    EXPECT_EQ(restScene(), rest);
    EXPECT_EQ(rest->getOpenLock(), nullptr);

    struct Case {
        RestScene::Choice choice;
        bool leaves;
    };
    // Cancel comes first because it must leave the rest screen in place for the second choice. The
    // lock is opened afresh for each one.
    for (const Case& c :
         {Case{RestScene::ChoiceCancel, false}, Case{RestScene::ChoiceMoreMinutes, true}}) {
        SCOPED_TRACE(c.choice);
        unlockRestScreen();
        choose(c.choice);
        runSeconds(1);
        EXPECT_EQ(restScene() == nullptr, c.leaves);
    }
    // The grant runs from the time already used when it is made, so after one second 900 - 1 = 899
    // s remain.
    EXPECT_NEAR(keeper()->getAllowedSecondsToday() - keeper()->getUsedSecondsToday(),
                15 * 60.0 - 1.0, 1e-4)
        << "fifteen minutes from the choice; one second has been used since";
}

TEST_F(ScreenTimeSceneTest, NoLimitTodayLeavesTheRestScreenUntilMidnight) {
    storeCount(kToday, 15 * 60, 15);
    launch();
    ASSERT_NE(restScene(), nullptr);
    unlockRestScreen();
    choose(RestScene::ChoiceNoLimitToday);
    runSeconds(1);
    EXPECT_EQ(restScene(), nullptr);
    launch();
    EXPECT_EQ(restScene(), nullptr) << "it lasts for the rest of the day";
    EXPECT_TRUE(keeper()->isLimitLiftedToday());

    // The next morning, back from the background, the limit is there again.
    m_app->applicationDidEnterBackground();
    // The day changes while the app is in the background, and the first frame after the return
    // notices it. That frame is then counted, giving 1/60 s.
    setDay(kTomorrow);
    m_app->applicationWillEnterForeground();
    runFramesWithClock(1);
    EXPECT_FALSE(keeper()->isLimitLiftedToday());
    EXPECT_NEAR(keeper()->getUsedSecondsToday(), 1.0 / 60, 1e-6);
}

TEST_F(ScreenTimeSceneTest, ALimitOfOffNeverInterrupts) {
    // No count or limit is stored beforehand, so the limit is off.
    launch(true);
    engine::Scene* first = runningScene();
    runSeconds(40); // past a write's half minute
    EXPECT_EQ(runningScene(), first);
    EXPECT_FALSE(keeper()->isTimeUp());
    EXPECT_EQ(ZelGameProperty::getString(ScreenTimeKeeper::kUsedSecondsKey, "unset"), "unset");
}

} // namespace
} // namespace parents_test
