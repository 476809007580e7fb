// The child lock: the 3-2-1 countdown of a held lock button, what a lock stops and what it
// lets through.
#include "tests/video/MoviePlayerTestFixture.h"

#include <gmock/gmock.h>

namespace video_test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class MoviePlayerLockTest : public MoviePlayerTest {
protected:
    // Holds the lock button for `seconds`, recording each countdown picture as it first shows.
    Calls hold(MoviePlayerScene* scene, float seconds) {
        Calls shown;
        press(scene->getLockButton());
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            runFrames(1);
            if (scene->getCountdownSprite()->isVisible() &&
                (shown.empty() || shown.back() != scene->getCountdownPicture()))
                shown.push_back(scene->getCountdownPicture());
        }
        return shown;
    }
    // Holds until the lock flips, at most 4 s; the seconds it took.
    float holdUntilFlip(MoviePlayerScene* scene) {
        const bool before = scene->isLocked();
        press(scene->getLockButton());
        int frames = 0;
        while (scene->isLocked() == before && frames < 240) {
            runFrames(1);
            ++frames;
        }
        return static_cast<float>(frames) / 60.0f;
    }
    MoviePlayerScene* lockedScene() {
        MoviePlayerScene* scene = start({101, 102, 103}, 1);
        holdUntilFlip(scene);
        release(scene->getLockButton());
        EXPECT_TRUE(scene->isLocked());
        scripted::clearCalls();
        return scene;
    }
};

TEST_F(MoviePlayerLockTest, HoldingTwoAndAHalfSecondsCountsDownAndChangesNothing) {
    parseCatalogue();
    MoviePlayerScene* scene = start();
    ASSERT_TRUE(scene->areControlsShown());
    const Calls shown = hold(scene, 2.5f);
    EXPECT_THAT(shown, ElementsAre("video/img/count_3.png", "video/img/count_2.png",
                                   "video/img/count_1.png"));
    EXPECT_EQ(scene->getLockPicture(), "video/img/unlock_icon_selected.png"); // held
    EXPECT_TRUE(scene->areControlsShown()); // the press stopped the auto-hide
    release(scene->getLockButton());
    EXPECT_FALSE(scene->isLocked());
    EXPECT_EQ(scene->getLockPicture(), "video/img/unlock_icon_normal.png");
    EXPECT_FALSE(scene->getCountdownSprite()->isVisible());
    EXPECT_FALSE(scene->areControlsShown()); // the release toggles the controls
}

TEST_F(MoviePlayerLockTest,
       HoldingPastThreeSecondsFlipsTheLockAndHidesTheControlsHalfASecondLater) {
    parseCatalogue();
    MoviePlayerScene* scene = start();
    const float took = holdUntilFlip(scene);
    EXPECT_TRUE(scene->isLocked());
    // The first tick marks the start; the flip needs more than 3 s from it.
    EXPECT_GT(took, 3.0f);
    EXPECT_LE(took, 3.25f);
    EXPECT_EQ(scene->getLockPicture(), "video/img/lock_icon_normal.png");
    EXPECT_FALSE(scene->getCountdownSprite()->isVisible());
    EXPECT_TRUE(scene->areControlsShown());
    runSeconds(0.45f);
    EXPECT_TRUE(scene->areControlsShown());
    runSeconds(0.1f);
    EXPECT_FALSE(scene->areControlsShown());
    // Still held: nothing more happens, and the release unlocks nothing.
    runSeconds(3.5f);
    release(scene->getLockButton());
    EXPECT_TRUE(scene->isLocked());

    // Holding again unlocks, with the held picture of the locked state meanwhile.
    press(scene->getLockButton());
    runFrames(1);
    EXPECT_EQ(scene->getLockPicture(), "video/img/lock_icon_selected.png");
    release(scene->getLockButton());
    EXPECT_LE(holdUntilFlip(scene), 3.25f);
    EXPECT_FALSE(scene->isLocked());
    EXPECT_EQ(scene->getLockPicture(), "video/img/unlock_icon_normal.png");
}

TEST_F(MoviePlayerLockTest, CancelledPressDoesNotLockWithoutAFinger) {
    parseCatalogue();
    MoviePlayerScene* scene = start();
    press(scene->getLockButton());
    runSeconds(1.5f);
    EXPECT_TRUE(scene->getCountdownSprite()->isVisible());
    touchCancel(1, designToView(centreOf(scene->getLockButton())));
    runSeconds(3.0f);
    EXPECT_FALSE(scene->isLocked());
    EXPECT_FALSE(scene->getCountdownSprite()->isVisible());
    EXPECT_FALSE(scene->areControlsShown()); // the auto-hide runs again
}

TEST_F(MoviePlayerLockTest, LockedButtonsBackKeyAndThumbDoNothingWhileTapsToggleTheControls) {
    parseCatalogue();
    MoviePlayerScene* scene = lockedScene();
    const int countBefore = playCount();
    const bool pauseShown = scene->getPauseButton()->isVisible();
    for (const char* tag : {"btnPause", "btnPlay", "btnPrev", "btnNext"})
        item(scene->getTopControls(), tag)->activate();
    item(scene->getHomeControls(), "btnHome")->activate();
    EXPECT_THAT(callsStartingWith("MoviePlayerProxy."), IsEmpty());
    EXPECT_THAT(callsStartingWith("HostClientProxy."), IsEmpty()); // no notices either
    EXPECT_EQ(scene->getPauseButton()->isVisible(), pauseShown);
    EXPECT_EQ(scene->getPlayIndex(), 1);
    EXPECT_THAT(viewingEvents(), IsEmpty());

    // The thumb: no drag, no seek, the bar stays.
    prepared(0, 1000);
    engine::Node* thumb = scene->getSeekThumb();
    const float thumbX = thumb->getPositionX();
    press(thumb);
    touchMove(1, designToView(centreOf(thumb) + Vec2(300, 0)));
    EXPECT_FALSE(scene->isDraggingThumb());
    touchEnd(1, designToView(centreOf(thumb) + Vec2(300, 0)));
    EXPECT_FLOAT_EQ(thumb->getPositionX(), thumbX);
    EXPECT_THAT(callsStartingWith("MoviePlayerProxy.seek"), IsEmpty());

    // The back key sends nothing and stays: the video plays on.
    backKey();
    runSeconds(1.0f);
    EXPECT_THAT(viewingEvents(), IsEmpty());
    EXPECT_FALSE(onAlbum());
    EXPECT_EQ(playCount(), countBefore);
    EXPECT_EQ(g_albumScenesMade, 0);

    // Taps on the screen show and hide the controls, one toggle a tap.
    const bool shown = scene->areControlsShown();
    tapScreen();
    EXPECT_EQ(scene->areControlsShown(), !shown);
    tapScreen();
    EXPECT_EQ(scene->areControlsShown(), shown);
    EXPECT_TRUE(scene->isLocked());

    // The viewing ends when the video does, reported once as such.
    completes();
    EXPECT_THAT(viewingEvents(), ElementsAre("play_movie_102_en normal"));
}

TEST_F(MoviePlayerLockTest, EndOfTheLastVideoReturnsToTheAlbumEvenWhenLocked) {
    parseCatalogue();
    MoviePlayerScene* scene = lockedScene();
    completes(); // 102 ends: 103 plays
    EXPECT_THAT(callsStartingWith("MoviePlayerProxy.loadMovieNPK"),
                ElementsAre("MoviePlayerProxy.loadMovieNPK(\"/pkg/103.zip\", \"song.mp4\", "
                            "\"s.jpg\")"));
    EXPECT_TRUE(scene->isLocked());
    completes(); // the last one ends
    EXPECT_FALSE(scene->isLocked());
    completes(); // a late report during the transition changes nothing more
    runSeconds(0.5f);
    EXPECT_TRUE(onAlbum());
    EXPECT_EQ(g_albumScenesMade, 1);
    EXPECT_EQ(playCount(), 1);
    EXPECT_THAT(viewingEvents(),
                ElementsAre("play_movie_102_en normal", "play_movie_103_en normal"));
    EXPECT_THAT(scripted::calls(), Contains("MoviePlayerProxy.endMoviePlayer()"));
    EXPECT_EQ(MoviePlayerProxy::sharedInstance()->getHandler(), nullptr);
}

} // namespace
} // namespace video_test
