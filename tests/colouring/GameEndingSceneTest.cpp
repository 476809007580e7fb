// The ending scene in virtual time: the saved picture on show, the motion and the end sound on
// their delays (the Korean recording for Korean in any letter case), and the way back to the
// picture menu with the coloured picture in the middle.
#include "colouring/GameEndingScene.h"
#include "engine/layout/TimelineManager.h"
#include "framework/LumoSoundManager.h"
#include "framework/StringUtil.h"
#include "scenes/GameMenuScene.h"
#include "tests/colouring/GameDrawSaveFixture.h"

namespace colouring_test {
namespace {

// Puts the ending scene on a virtual clock and checks what it shows, plays, logs and opens next.
// The tests start it through startEnding(), which points the setting manager at a freshly written
// picture before the scene is created and then drops the audio calls recorded so far. Where a
// delay matters, time stops once just before it and once just after, so an event that comes early
// fails as well as one that comes late.
class GameEndingSceneTest : public GameDrawSaveTest {
protected:
    // An ending scene showing a saved picture fixture, running with its entry finished.
    GameEndingScene* startEnding() {
        writable.write("saved.png",
                       pngOf(kBorderWidth, kBorderHeight, [](int, int) { return kBorderFrame; }));
        GameDrawSettingManager::shareInstance()->setSavePath(writable / "saved.png");
        GameEndingScene* scene = GameEndingScene::create();
        EXPECT_NE(scene, nullptr);
        // EXPECT_NE does not leave the function, so null has to be skipped here; callers stop on
        // the null that is returned.
        if (scene)
            director()->runWithScene(scene);
        runFramesWithClock(1);
        audio->clearCalls();
        return scene;
    }
};

TEST_F(GameEndingSceneTest, ShowsTheSavedPicture) {
    GameEndingScene* scene = startEnding();
    ASSERT_TRUE(scene);
    // The cast gives null both when no child has the tag and when the tagged child is not a
    // sprite.
    auto* picture = dynamic_cast<engine::Sprite*>(
        LumoUtil::findFirstChildByTag(scene, GameEndingScene::kSavedImageTag, false));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->getTexture(), nullptr);
    EXPECT_EQ(picture->getContentSize(), engine::Size(kBorderWidth, kBorderHeight));
}

TEST_F(GameEndingSceneTest, TheEndSoundFollowsTheLanguage) {
    struct Case {
        const char* language;
        const char* effect;
    };
    // The upper-case row fails if the code is compared with its case; English stands for the
    // languages that get the common sound.
    const Case cases[] = {{"ko", GameEndingScene::kEndEffectKorean},
                          {"KO", GameEndingScene::kEndEffectKorean},
                          {"en", GameEndingScene::kEndEffect}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        LumoUtil::setCurrentLanguageCode(c.language);
        // From the second pass on, the scene of the pass before is still running. It is ended,
        // with a frame to let that happen, so that its timers cannot add a sound to this case.
        if (director()->getRunningScene()) {
            director()->end();
            runFrames(1);
        }
        ASSERT_TRUE(startEnding());
        runSeconds(0.9f);
        EXPECT_EQ(effectsPlayed(), std::vector<std::string>{}) << "not before 1 s";
        // 0.9 + 0.2 puts the clock at 1.1 s. Comparing the whole list also catches a sound played
        // twice.
        runSeconds(0.2f);
        // Played under its packaged file (the Ogg twin the sound manager finds).
        EXPECT_EQ(effectsPlayed(),
                  std::vector<std::string>{LumoSoundManager::convFilePath(c.effect)});
    }
}

TEST_F(GameEndingSceneTest, TheMotionRisesThenTheSceneGoesBackToThePictureMenuOnTheSamePicture) {
    const std::string frame = pngOf(300, 230, [](int, int) { return kBorderFrame; });
    for (int picture = 1; picture <= 10; ++picture) {
        m_resources.write(strutil::format(GameMenuScene::kNormalFrame, picture), frame);
        m_resources.write(strutil::format(GameMenuScene::kSelectedFrame, picture), frame);
    }
    ZelGameProperty::setInt(GameDrawScene::kPictureKey, 6); // the picture menu stored it
    GameEndingScene* scene = startEnding();
    ASSERT_TRUE(scene);
    // The motion is recognised by the child count growing by one, so the count is taken before any
    // time passes.
    const size_t children = scene->getChildrenCount();
    runSeconds(0.45f);
    EXPECT_EQ(scene->getChildrenCount(), children) << "the motion waits 0.5 s";
    runSeconds(0.1f);
    ASSERT_EQ(scene->getChildrenCount(), children + 1);
    engine::Node* motion = scene->getChildren().back();
    engine::TimelineManager* timelines = engine::TimelineManager::of(motion);
    ASSERT_NE(timelines, nullptr);
    // The length is read from the loaded layout, so the waits below follow the motion when its
    // timeline is changed.
    const float motionLength = timelines->getTimelineDuration(timelines->getAutoPlayTimeline());
    ASSERT_GT(motionLength, 1.0f);
    EXPECT_EQ(motion->getPosition(), Vec2(director()->getWinSize().width * 0.5f, 0));
    EXPECT_EQ(motion->getAnchorPoint(), Vec2(0.5f, 0));

    // The motion started at 0.5 s and the clock is at about 0.55 s, so this stops roughly 0.95 s
    // after the motion's end, with the scene still up and nothing logged.
    runSeconds(motionLength + 0.9f);
    EXPECT_EQ(director()->getRunningScene(), scene);
    EXPECT_TRUE(events("game_ending").empty());
    runSeconds(0.2f + 0.4f); // the last 0.1 s and the 0.3 s cross-fade
    // While the cross-fade runs, the running scene is the transition and the cast gives null, so
    // this also checks that the fade is over.
    auto* menu = dynamic_cast<GameMenuScene*>(director()->getRunningScene());
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->getCoverFlow(), nullptr);
    EXPECT_EQ(menu->getCoverFlow()->getCurMenuIndex(), 6);
    EXPECT_EQ(
        callsStartingWith("ZelGameWebLog.addLogArgs(\"last_act\""),
        std::vector<std::string>{"ZelGameWebLog.addLogArgs(\"last_act\", \"draw_completed\")"});
    EXPECT_EQ(events("game_ending").size(), 1u);
}

TEST_F(GameEndingSceneTest, TheBackKeyOnlyLogs) {
    GameEndingScene* scene = startEnding();
    ASSERT_TRUE(scene);
    backKey();
    backKey();
    // A scene change asked for by the key would take effect in a frame, so one has to run before
    // the running scene is compared.
    runFramesWithClock(1);
    EXPECT_EQ(director()->getRunningScene(), scene);
    // Two presses leave one entry: the second adds nothing.
    EXPECT_EQ(callsStartingWith("ZelGameWebLog.addLogArgs(\"last_act\""),
              std::vector<std::string>{"ZelGameWebLog.addLogArgs(\"last_act\", \"backbtn\")"});
}

} // namespace
} // namespace colouring_test
