// The player: its play list, the sliding controls and their timing, the buttons and their
// notices, the seek bar, the reports of the player, the viewing events and the way back.
#include "tests/video/MoviePlayerTestFixture.h"

#include "engine/image/Image.h"
#include "engine/scene/Layer.h"

#include <gmock/gmock.h>

#include <cmath>

namespace video_test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

// Adds nothing to MoviePlayerTest and just gives these tests a suite name of their own. Recorded
// proxy calls pile up within a test until scripted::clearCalls(), so where that call stands
// decides which steps an exact comparison covers.
class MoviePlayerSceneTest : public MoviePlayerTest {};

// Reads the list straight after create(), without entering the scene: the entries are resolved at
// creation, not when a video is loaded.
TEST_F(MoviePlayerSceneTest, PlayListFromTheCatalogueWithTheIntroForOtherIds) {
    parseCatalogue();
    MoviePlayerScene* scene = MoviePlayerScene::create(true, {102, 999, 103}, 0);
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->getPlayList().size(), 3u);
    EXPECT_EQ(scene->getPlayList()[0].path, "/pkg/102.zip");
    EXPECT_TRUE(scene->getPlayList()[0].package);
    EXPECT_EQ(scene->getPlayList()[1].path, "intro_cover/intro_ipad.mp4");
    EXPECT_FALSE(scene->getPlayList()[1].package);
    // The fallback swaps the path but keeps the id that was asked for, so the viewing of this
    // entry can still be reported under 999.
    EXPECT_EQ(scene->getPlayList()[1].albumId, 999);
    EXPECT_EQ(scene->getPlayList()[2].albumId, 103);

    // Outside album mode the ids are ignored: two catalogue ids still give a single intro entry,
    // with album id 0.
    MoviePlayerScene* plain = MoviePlayerScene::create(false, {102, 103}, 0);
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->getPlayList().size(), 1u);
    EXPECT_EQ(plain->getPlayList()[0].path, "intro_cover/intro_ipad.mp4");
    EXPECT_EQ(plain->getPlayList()[0].albumId, 0);
}

// An id the catalogue does not hold plays the packaged intro as the plain video it is, between
// the packages of the ids around it.
TEST_F(MoviePlayerSceneTest, AnIdOutsideTheCatalogueLoadsTheIntroVideoAsAFile) {
    parseCatalogue();
    start({102, 999, 103}, 0);
    // start() has already loaded 102; dropping that call leaves just the loads that the two
    // completions cause.
    scripted::clearCalls();
    completes();
    completes();
    // The prefix matches loadMovie as well as loadMovieNPK, so one comparison checks both the kind
    // of each load and their order: 999 as a file, then 103 as a package.
    EXPECT_EQ(callsStartingWith("MoviePlayerProxy.load"),
              (Calls{"MoviePlayerProxy.loadMovie(\"intro_cover/intro_ipad.mp4\")",
                     "MoviePlayerProxy.loadMovieNPK(\"/pkg/103.zip\", \"song.mp4\", \"s.jpg\")"}));
    // Two events for three entries: 103 is still playing, and an event is sent when a viewing
    // ends.
    EXPECT_THAT(viewingEvents(),
                ElementsAre("play_movie_102_en normal", "play_movie_999_en normal"));
}

TEST_F(MoviePlayerSceneTest, AlbumPlayerFactoryMakesAnAlbumModePlayer) {
    parseCatalogue();
    // The cast yields null for a scene of another type, so the assertion below checks what the
    // factory made as well as that it made something.
    auto* scene = dynamic_cast<MoviePlayerScene*>(video::createAlbumPlayer({102, 103}, 1));
    ASSERT_TRUE(scene);
    EXPECT_TRUE(scene->isAlbumMode());
    EXPECT_EQ(scene->getPlayIndex(), 1);
    ASSERT_EQ(scene->getPlayList().size(), 2u);
    EXPECT_EQ(scene->getPlayList()[1].path, "/pkg/103.zip");
}

TEST_F(MoviePlayerSceneTest, EntryOpensThePlayerAndLoadsThePackageOrThePlainFile) {
    parseCatalogue();
    scripted::clearCalls();
    MoviePlayerScene* scene = start({101, 102}, 1);
    // The exact list fixes the order too: the player is opened and its view mode set before the
    // load, and play() follows the load.
    EXPECT_EQ(callsStartingWith("MoviePlayerProxy."),
              (Calls{"MoviePlayerProxy.startMoviePlayer()", "MoviePlayerProxy.setViewMode(5)",
                     "MoviePlayerProxy.loadMovieNPK(\"/pkg/102.zip\", \"song.mp4\", \"s.jpg\")",
                     "MoviePlayerProxy.play()"}));
    EXPECT_EQ(MoviePlayerProxy::sharedInstance()->getHandler(), scene);
    EXPECT_EQ(scene->getLogInfo().movie_title, "play_movie_102_en");

    // The log is cleared after the replacement is requested, yet the calls below are still
    // recorded: the old player closes and the new one loads while the frames run. Contains leaves
    // the order of the two open.
    director()->replaceScene(MoviePlayerScene::create(false, {}, 0));
    scripted::clearCalls();
    runSeconds(0.5f);
    EXPECT_THAT(scripted::calls(), Contains("MoviePlayerProxy.endMoviePlayer()"));
    EXPECT_THAT(scripted::calls(),
                Contains("MoviePlayerProxy.loadMovie(\"intro_cover/intro_ipad.mp4\")"));
}

// Covers both edges of the index range: 2 is the first index past a list of two, -1 lies just
// below it, and with an empty list even 0 is outside. The scene is still created and can be left
// normally.
TEST_F(MoviePlayerSceneTest, StartOutsideTheListLoadsNothingAndSendsNoEvent) {
    struct Case {
        const char* name;
        std::vector<int> ids;
        int start;
    };
    const Case cases[] = {
        {"empty list", {}, 0}, {"past the end", {101, 102}, 2}, {"below zero", {101, 102}, -1}};
    parseCatalogue();
    for (const Case& c : cases) {
        // Cleared for each case, so that neither a load nor a viewing event of the previous case
        // can count against this one.
        scripted::clearCalls();
        MoviePlayerScene* scene = MoviePlayerScene::create(true, c.ids, c.start);
        ASSERT_TRUE(scene) << c.name;
        enterScene(scene);
        runSeconds(0.5f);
        EXPECT_THAT(callsStartingWith("MoviePlayerProxy.load"), IsEmpty()) << c.name;
        // With no video loaded the controls must still come up, as they hold the buttons that lead
        // out of the scene.
        EXPECT_TRUE(scene->areControlsShown()) << c.name;
        backKey(); // leaves, with nothing to report
        EXPECT_THAT(viewingEvents(), IsEmpty()) << c.name;
        runSeconds(0.5f);
        EXPECT_TRUE(onAlbum()) << c.name;
    }
}

TEST_F(MoviePlayerSceneTest, ControlsSlideInHideAfterThreeSecondsAndReverseFromHalfWay) {
    parseCatalogue();
    MoviePlayerScene* scene = start();
    engine::Node* top = scene->getTopControls();
    engine::Node* bottom = scene->getBottomControls();
    // The shown position: the top bar sits at the upper edge (768) and the bottom bar at 0.
    // Hidden, each lies 101 units further out.
    EXPECT_FLOAT_EQ(top->getPositionY(), 768.0f);
    EXPECT_FLOAT_EQ(bottom->getPositionY(), 0.0f);
    EXPECT_TRUE(scene->getHomeControls()->isVisible());
    runSeconds(2.4f); // 2.9 s since they were shown
    EXPECT_TRUE(scene->areControlsShown());
    // Brings the total to 3.1 s, just past the 3 s limit. The state flips as the slide starts, so
    // the bars reach their outer positions only after the next wait.
    runSeconds(0.2f);
    EXPECT_FALSE(scene->areControlsShown());
    runSeconds(0.4f);
    EXPECT_FLOAT_EQ(top->getPositionY(), 768.0f + 101.0f);
    EXPECT_FLOAT_EQ(bottom->getPositionY(), -101.0f);
    EXPECT_FALSE(scene->getHomeControls()->isVisible());

    // Shown again and stopped half-way out by a hide; showing from there takes half the time.
    scene->showControls();
    // 0.35 s is 21 frames, the whole slide, so the hide below starts from the fully shown
    // position.
    runSeconds(0.35f);
    scene->hideControls();
    runFrames(10); // 0.1667 of 0.35 s
    const float outAt = top->getPositionY() - 768.0f;
    // 10 of 21 frames at constant speed give 101 * 10 / 21 = 48.1 units; the tolerance of 1
    // absorbs frame rounding.
    EXPECT_NEAR(outAt, 101.0f * 10.0f / 21.0f, 1.0f);
    scene->showControls();
    // The time owed for the way back: 48.1 / 101 * 0.35 s is about 0.167 s, or 10 frames. The
    // check stops at least one frame short, where the bar must still be out, and two more frames
    // must bring it home.
    const float seconds = outAt / 101.0f * 0.35f;
    runFrames(static_cast<int>(std::floor(seconds * 60.0f)) - 1);
    EXPECT_GT(top->getPositionY(), 768.0f);
    runFrames(2);
    EXPECT_FLOAT_EQ(top->getPositionY(), 768.0f);
    EXPECT_FLOAT_EQ(bottom->getPositionY(), 0.0f);
}

TEST_F(MoviePlayerSceneTest, ShowingFromExactlyHalfWayTakesAHundredAndSeventyFiveMilliseconds) {
    parseCatalogue();
    MoviePlayerScene* scene = start();
    engine::Node* top = scene->getTopControls();
    scene->hideControls();
    // Lets the 0.35 s slide finish first; a slide still running would move the bars away from the
    // positions set by hand below.
    runSeconds(0.5f);
    // 50.5 is half of the 101 units, so showing should take half of 0.35 s, which is 0.175 s or
    // 10.5 frames: not there after 10, there after 11.
    top->setPositionY(768.0f + 50.5f);
    scene->getBottomControls()->setPositionY(-50.5f);
    scene->showControls();
    runFrames(10); // 0.1667 s
    EXPECT_GT(top->getPositionY(), 768.0f);
    runFrames(1); // 0.1833 s
    EXPECT_FLOAT_EQ(top->getPositionY(), 768.0f);
    EXPECT_FLOAT_EQ(scene->getBottomControls()->getPositionY(), 0.0f);
}

TEST_F(MoviePlayerSceneTest, BottomBarStretchesToTheScreenAndTheSliderWithIt) {
    parseCatalogue();
    MoviePlayerScene* scene = start();
    engine::Node* bottom = scene->getBottomControls();
    EXPECT_FLOAT_EQ(
        LumoUtil::findFirstChildByTag(bottom, "bottomControlBG", true)->getContentSize().width,
        1024.0f);
    // The slider parts grow by the bar's own factor, 1024 / kBarWidth, and so keep their share of
    // the bar's width.
    for (const char* tag : {"slider", "sliderEmpty", "sliderFill"})
        EXPECT_FLOAT_EQ(LumoUtil::findFirstChildByTag(bottom, tag, true)->getContentSize().width,
                        kSliderWidth / kBarWidth * 1024.0f)
            << tag;
}

TEST_F(MoviePlayerSceneTest, ButtonsPlayPauseAndStepWithNoticesAtTheEnds) {
    parseCatalogue();
    MoviePlayerScene* scene = start({101, 102}, 0);
    scripted::clearCalls();
    item(scene->getTopControls(), "btnPause")->activate();
    EXPECT_FALSE(scene->getPauseButton()->isVisible());
    EXPECT_TRUE(scene->getPlayButton()->isVisible());
    item(scene->getTopControls(), "btnPlay")->activate();
    EXPECT_TRUE(scene->getPauseButton()->isVisible());
    EXPECT_FALSE(scene->getPlayButton()->isVisible());
    EXPECT_EQ(callsStartingWith("MoviePlayerProxy."),
              (Calls{"MoviePlayerProxy.pause()", "MoviePlayerProxy.play()"}));

    // Stepping back from index 0 neither wraps round nor restarts the video; the toast is the sole
    // answer.
    item(scene->getTopControls(), "btnPrev")->activate(); // at the first video
    EXPECT_EQ(scene->getPlayIndex(), 0);
    EXPECT_THAT(viewingEvents(), IsEmpty()); // the viewing goes on
    EXPECT_THAT(scripted::calls(),
                Contains("HostClientProxy.onMessageFromClient(\"toast\", \"First song\")"));
    item(scene->getTopControls(), "btnNext")->activate();
    EXPECT_EQ(scene->getPlayIndex(), 1);
    // The successful step to the second video loaded it and sent an event. Both logs are emptied
    // so that the checks below see just the refused step.
    scripted::clearCalls();
    m_log.clear();
    item(scene->getTopControls(), "btnNext")->activate(); // at the last one: the notice
    EXPECT_EQ(scene->getPlayIndex(), 1);
    // Compared as a whole list, so a second toast for the same click would fail here.
    EXPECT_EQ(callsStartingWith("HostClientProxy."),
              Calls{"HostClientProxy.onMessageFromClient(\"toast\", \"Last song\")"});
    EXPECT_TRUE(m_log.contains("toast Last song (1.0 s)"));
    EXPECT_THAT(callsStartingWith("MoviePlayerProxy.load"), IsEmpty());
    EXPECT_THAT(viewingEvents(), IsEmpty());
    // The auto-hide starts again from each click.
    runSeconds(2.9f);
    EXPECT_TRUE(scene->areControlsShown());
}

TEST_F(MoviePlayerSceneTest, TapTogglesTheControlsOnceAndADragAcrossTheScreenLeavesThem) {
    parseCatalogue();
    MoviePlayerScene* scene = start();
    ASSERT_TRUE(scene->areControlsShown());
    tapScreen();
    EXPECT_FALSE(scene->areControlsShown());
    tapScreen();
    EXPECT_TRUE(scene->areControlsShown());
    // A finger dragged over the screen and lifted far away is no tap: no flicker, no toggle.
    touchBegin(3, designToView(Vec2(300, 400)));
    // The finger passes x = 360, 420, 480, 540 and 600, and the state is checked at each stop: a
    // toggle undone by the release would go unseen if it were checked at the end alone.
    for (int step = 1; step <= 5; ++step) {
        touchMove(3, designToView(Vec2(300.0f + 60.0f * step, 400)));
        EXPECT_TRUE(scene->areControlsShown()) << step;
    }
    touchEnd(3, designToView(Vec2(600, 400)));
    EXPECT_TRUE(scene->areControlsShown());
}

// An event belongs to a viewing, not to a list entry: 102 is played twice here and reported twice,
// once as an error and once for the back key.
TEST_F(MoviePlayerSceneTest, OneViewingEventPerVideo) {
    parseCatalogue();
    // Set before the scene starts, because the first viewing takes its start time from this clock.
    // The later answer, 1012.34, makes 12.34 s, sent with one decimal as "12.3".
    scripted::answerDouble("timeFrom1970", 1000.0);
    MoviePlayerScene* scene = start({101, 102, 103}, 0);
    scripted::answerDouble("timeFrom1970", 1012.34);
    tapScreen(); // hides
    tapScreen(); // shows: counted twice on top of the first showing
    item(scene->getTopControls(), "btnNext")->activate();
    // The record already belongs to the next video: its title is new, the count is back to 0
    // although the controls are still on screen, and logSent is false so that this viewing can be
    // reported in turn.
    EXPECT_EQ(scene->getLogInfo().movie_title, "play_movie_102_en");
    EXPECT_EQ(scene->getLogInfo().ctrlShowCount, 0);
    EXPECT_FALSE(scene->getLogInfo().logSent);
    // Taken now, before later viewings add calls. The arguments come before sendLog, and the
    // control count is 1 for the first showing plus 2 for the tap, hence "3".
    const Calls first = callsStartingWith("ZelGameWebLog.");
    EXPECT_EQ(first, (Calls{"ZelGameWebLog.addLogArgs(\"movie_title\", \"play_movie_101_en\")",
                            "ZelGameWebLog.addLogArgs(\"play_time\", \"12.3\")",
                            "ZelGameWebLog.addLogArgs(\"seeking_cnt\", \"0\")",
                            "ZelGameWebLog.addLogArgs(\"ctrl_show_cnt\", \"3\")",
                            "ZelGameWebLog.addLogArgs(\"last_act\", \"next\")",
                            "ZelGameWebLog.sendLog(\"movie_play_info\")"}));

    fails(); // 102 cannot play: on to 103
    EXPECT_EQ(scene->getPlayIndex(), 2);
    item(scene->getTopControls(), "btnPrev")->activate();
    EXPECT_EQ(scene->getPlayIndex(), 1);
    backKey();
    // Both the event and the play count must hold against a repeated press, which is why
    // playCount() is checked to be 1 below.
    backKey(); // the second press, during the transition, reports nothing more
    runSeconds(0.5f);
    EXPECT_TRUE(onAlbum());
    EXPECT_EQ(playCount(), 1);
    EXPECT_THAT(viewingEvents(),
                ElementsAre("play_movie_101_en next", "play_movie_102_en error",
                            "play_movie_103_en prev", "play_movie_102_en backbtn"));
}

TEST_F(MoviePlayerSceneTest, HomeButtonLeavesWithItsEventAndCountsTheDeparture) {
    parseCatalogue();
    // Starting from 4 shows that the departure adds to the stored value instead of overwriting it.
    ZelGameProperty::setInt(MoviePlayerScene::kPlayCountKey, 4);
    MoviePlayerScene* scene = start({101}, 0);
    item(scene->getHomeControls(), "btnHome")->activate();
    // Checked before any frame runs: the count goes up with the click, not when the album appears.
    EXPECT_EQ(playCount(), 5);
    runSeconds(0.2f);
    EXPECT_FALSE(onAlbum()); // the cross-fade takes 0.3 s
    runSeconds(0.2f);
    EXPECT_TRUE(onAlbum());
    EXPECT_THAT(viewingEvents(), ElementsAre("play_movie_101_en home"));
    EXPECT_EQ(g_albumScenesMade, 1);
}

// A package the player cannot open no longer counts as downloaded: it is removed, queued to be
// fetched again and the parent is told; a visit that only failed does not count as watched.
TEST_F(MoviePlayerSceneTest, APackageThatCannotBeOpenedIsFetchedAgainAndDoesNotCount) {
    const std::string url = "http://cdn/101.zip";
    // The scripted size and checksum make the catalogue take package 101 as already downloaded.
    // The assertion on the flag guards this setup; without it the later check for false would
    // prove nothing.
    scripted::answerIntFor("getDonwloadedSize", url.c_str(), 100);
    scripted::answerStringFor("calcMD5", "/pkg/101.zip", "c");
    parseCatalogue();
    ASSERT_TRUE(dm->getAlbumData(101)->downloaded);
    ZelGameProperty::setInt(MoviePlayerScene::kPlayCountKey, 4);
    start({101}, 0);
    scripted::clearCalls();
    // 101 is the sole entry, so the failure also ends the visit, and the stored count of 4 must
    // stay as it is.
    fails();
    runSeconds(0.5f);
    EXPECT_TRUE(onAlbum());
    EXPECT_EQ(playCount(), 4);
    EXPECT_FALSE(dm->getAlbumData(101)->downloaded);
    // The file is deleted by its download URL, not by its local path, and exactly once.
    EXPECT_EQ(callsStartingWith("ZelGameContentProxy.deleteFile("),
              Calls{"ZelGameContentProxy.deleteFile(\"" + url + "\")"});
    ASSERT_EQ(dm->getDownloadQueue().size(), 1u);
    EXPECT_EQ(dm->getDownloadQueue().front().albumId, 101);
    // The notice waits for the album (the queue's next listener), so that it covers no video.
    EXPECT_TRUE(callsStartingWith("ZelGameMsgBox.showMsgBox(").empty());
    // Its callback is empty because registering the listener is what matters here: that brings out
    // the waiting notice.
    struct AlbumScreen : OnAlbumDownloadStateListener {
        void onAlbumDownloadState(int, uint64_t, uint64_t,
                                  ZelGameContentProxyHandler::DownloadState) override {}
    } album;
    dm->setOnAlbumDownloadStateListener(&album);
    // The listener is a local object, so it is taken off again before it goes out of scope and
    // leaves a dangling pointer. The single box expected below also shows that this second call
    // does not repeat the notice.
    dm->setOnAlbumDownloadStateListener(nullptr);
    const Calls boxes = callsStartingWith("ZelGameMsgBox.showMsgBox(");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes.front().find("download_failed"), std::string::npos) << boxes.front();
}

// A failure on the last entry leaves just as a normal end does, but the event carries "error" as
// its last act.
TEST_F(MoviePlayerSceneTest, ErrorOnTheLastVideoLeavesForTheAlbum) {
    parseCatalogue();
    start({101}, 0);
    fails();
    runSeconds(0.5f);
    EXPECT_TRUE(onAlbum());
    EXPECT_THAT(viewingEvents(), ElementsAre("play_movie_101_en error"));
}

TEST_F(MoviePlayerSceneTest, WithoutAnAlbumFactoryTheHomeButtonStaysAndSaysSo) {
    parseCatalogue();
    video::setAlbumSceneFactory(nullptr);
    MoviePlayerScene* scene = start({101}, 0);
    item(scene->getHomeControls(), "btnHome")->activate();
    // Longer than the 0.3 s cross-fade, so a transition started by the click would have replaced
    // the running scene by now.
    runSeconds(0.5f);
    EXPECT_EQ(director()->getRunningScene(), scene);
    EXPECT_TRUE(m_log.containsFragment("no album scene factory"));
}

TEST_F(MoviePlayerSceneTest, SeekBarFollowsPositionOverDurationClamped) {
    struct Case {
        int duration;
        int position;
        float ratio;
    };
    // A length of 0 (or less) counts as 1.
    const Case cases[] = {{100, 50, 0.5f}, {100, 0, 0.0f}, {100, -5, 0.0f}, {100, 250, 1.0f},
                          {0, 0, 0.0f},    {0, 1, 1.0f},   {0, 7, 1.0f},    {-3, 1, 1.0f}};
    parseCatalogue();
    MoviePlayerScene* scene = start();
    const float track = scene->getSeekGauge()->getParent()->getContentSize().width;
    for (const Case& c : cases) {
        prepared(c.position, c.duration);
        // The reported length is kept as it came, even 0 or -3; the minimum of 1 applies just to
        // the ratio.
        EXPECT_EQ(scene->getDuration(), c.duration);
        EXPECT_FLOAT_EQ(scene->getSeekGauge()->getContentSize().width, c.ratio * track)
            << c.duration << " " << c.position;
        EXPECT_FLOAT_EQ(scene->getSeekThumb()->getPositionX(), c.ratio * track);
    }
}

TEST_F(MoviePlayerSceneTest, SeekDragMovesTheBarAndSeeksOnlyAtRelease) {
    parseCatalogue();
    MoviePlayerScene* scene = start();
    prepared(0, 1000);
    engine::Node* thumb = scene->getSeekThumb();
    engine::Node* track = thumb->getParent();
    const float width = track->getContentSize().width;
    // Turns a fraction of the track into a touch point: track space to world, then design to view
    // coordinates, which the touch helpers take. Fractions outside 0 to 1 give points beyond the
    // track's ends.
    auto at = [&](float fraction) {
        return designToView(track->convertToWorldSpace(Vec2(width * fraction, 11)));
    };
    scripted::clearCalls();
    // The thumb is at the track's start because position 0 was reported above, so this touch lands
    // on it. It is drawn at 1.4 while held and at 1.2 after the release.
    touchBegin(1, at(0.0f));
    EXPECT_TRUE(scene->isDraggingThumb());
    EXPECT_FLOAT_EQ(thumb->getScale(), 1.4f);
    touchMove(1, at(0.5f));
    EXPECT_NEAR(scene->getSeekGauge()->getContentSize().width, width * 0.5f, width * 0.02f);
    // 100 of 1000 would put the thumb at a tenth of the track; it has to stay at the middle, where
    // the finger is.
    playing(true, 100, 1000); // reports do not move the bar under the finger
    EXPECT_NEAR(thumb->getPositionX(), width * 0.5f, width * 0.02f);
    // Outlasts the 3 s auto-hide, which would otherwise take the bar away in the middle of a drag.
    runSeconds(4.0f); // and the controls stay while it is held
    EXPECT_TRUE(scene->areControlsShown());
    EXPECT_THAT(callsStartingWith("MoviePlayerProxy.seek"), IsEmpty());
    touchMove(1, at(1.5f)); // beyond the end of the track
    touchEnd(1, at(1.5f));
    // The overshoot is held to the track's end, so 1.5 gives the full length of 1000. The exact
    // list also proves one seek for the whole drag, with none sent by the moves.
    EXPECT_EQ(callsStartingWith("MoviePlayerProxy.seek"), Calls{"MoviePlayerProxy.seek(1000)"});
    EXPECT_FALSE(scene->isDraggingThumb());
    EXPECT_FLOAT_EQ(thumb->getScale(), 1.2f);
    EXPECT_EQ(scene->getLogInfo().seekingCount, 1);

    // For 1.2 s playing reports do not switch the buttons; the bar follows them again.
    playing(false, 500, 1000);
    EXPECT_TRUE(scene->getPauseButton()->isVisible());
    EXPECT_FLOAT_EQ(thumb->getPositionX(), width * 0.5f);
    runSeconds(1.1f);
    playing(false, 500, 1000);
    EXPECT_TRUE(scene->getPauseButton()->isVisible());
    runSeconds(0.2f);
    playing(false, 500, 1000);
    EXPECT_FALSE(scene->getPauseButton()->isVisible());
    EXPECT_TRUE(scene->getPlayButton()->isVisible());

    // A drag to before the track's start seeks to 0.
    scripted::clearCalls();
    touchBegin(2, designToView(centreOf(thumb)));
    // No move comes before this, so the release point itself must set the position; otherwise the
    // seek would go to the middle, where the thumb was picked up.
    touchEnd(2, at(-0.4f));
    EXPECT_EQ(callsStartingWith("MoviePlayerProxy.seek"), Calls{"MoviePlayerProxy.seek(0)"});
}

TEST_F(MoviePlayerSceneTest, StillPictureFillsTheLayerUntilTheVideoMoves) {
    parseCatalogue();
    MoviePlayerScene* scene = start();
    engine::Layer* still = scene->getStillLayer();
    // Sends the bytes through the player's native callback instead of calling the scene. An ASSERT
    // inside the lambda returns from the lambda alone, which must therefore return void; the test
    // itself goes on.
    auto send = [](const std::vector<unsigned char>& bytes) {
        ASSERT_TRUE(hosttest::fireVoid(kPlayer, "nativeNotifyOnScreenShotReceived", "([B)V",
                                       {hosttest::CallbackArg::byteArray(bytes)}));
    };
    engine::Image picture;
    // 4 by 2 pixels without alpha take 3 bytes each, 24 in all. The unequal sides let the checks
    // below tell width from height.
    ASSERT_TRUE(picture.initWithPixels(4, 2, false, std::vector<uint8_t>(4 * 2 * 3, 200)));
    std::vector<uint8_t> png;
    ASSERT_TRUE(picture.encodePng(png));

    send(std::vector<unsigned char>(png.begin(), png.end()));
    ASSERT_EQ(still->getChildrenCount(), 1u);
    EXPECT_TRUE(still->isVisible());
    engine::Node* shown = still->getChildren().at(0);
    // Each axis has its own factor, layer width / 4 and layer height / 2, so the picture is
    // stretched over the layer and its proportions are not kept.
    EXPECT_FLOAT_EQ(shown->getScaleX(), still->getContentSize().width / 4.0f);
    EXPECT_FLOAT_EQ(shown->getScaleY(), still->getContentSize().height / 2.0f);
    EXPECT_EQ(shown->getPosition(),
              Vec2(still->getContentSize().width / 2, still->getContentSize().height / 2));
    playing(true, 0, 1000); // not moving yet: the still stays
    EXPECT_EQ(still->getChildrenCount(), 1u);
    // A position above 0 is the sign that frames are moving. The playing flag was already true in
    // the report before and did not remove the still.
    playing(true, 40, 1000);
    EXPECT_EQ(still->getChildrenCount(), 0u);

    // Data that does not decode, and no data at all, leave the layer empty.
    send(std::vector<unsigned char>(png.begin(), png.end()));
    send({0xFF, 0xD8, 0xFF, 0x00, 0x01});
    EXPECT_EQ(still->getChildrenCount(), 0u);
    send(std::vector<unsigned char>(png.begin(), png.end()));
    send({});
    EXPECT_EQ(still->getChildrenCount(), 0u);
}

} // namespace
} // namespace video_test
