// The player over the build's own resource folder: the control layouts give the scene every
// node and selector it looks for, the pictures it swaps are there, the notices are in both
// languages and the intro video is packaged.
#include "tests/resources/BuiltResources.h"
#include "tests/video/MoviePlayerTestFixture.h"

#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <gmock/gmock.h>

namespace video_test {
namespace {

using testing::Contains;

class MoviePlayerBuiltResourcesTest : public MoviePlayerTest {};

TEST_F(MoviePlayerBuiltResourcesTest, ControlLayoutsHoldTheNodesSelectorsAndPictures) {
    resources_test::UseBuiltResources built;
    parseCatalogue();
    MoviePlayerScene* scene = start({101, 999}, 0);
    ASSERT_TRUE(scene);
    ASSERT_TRUE(scene->getPauseButton());
    ASSERT_TRUE(scene->getPlayButton());
    ASSERT_TRUE(scene->getLockButton());
    ASSERT_TRUE(scene->getSeekGauge());
    ASSERT_TRUE(scene->getSeekThumb());
    EXPECT_EQ(scene->getSeekGauge()->getParent(), scene->getSeekThumb()->getParent());
    EXPECT_TRUE(scene->getPauseButton()->isVisible());
    EXPECT_FALSE(scene->getPlayButton()->isVisible());
    EXPECT_EQ(scene->getPlayList()[1].path, "intro_cover/intro_ipad.mp4");

    // Every picture the scene swaps in is there.
    for (const char* picture :
         {"video/img/count_3.png", "video/img/count_2.png", "video/img/count_1.png",
          "video/img/lock_icon_normal.png", "video/img/unlock_icon_normal.png",
          "video/img/lock_icon_selected.png", "video/img/unlock_icon_selected.png"})
        EXPECT_TRUE(engine::TextureCache::getInstance().addImage(picture)) << picture;
    EXPECT_EQ(scene->getCountdownSprite()->getTexture(),
              engine::TextureCache::getInstance().addImage("video/img/count_3.png"));
    EXPECT_EQ(scene->getLockButton()->getTexture(),
              engine::TextureCache::getInstance().addImage("video/img/unlock_icon_normal.png"));

    // The band spans the screen; the seek track follows it.
    engine::Node* bottom = scene->getBottomControls();
    EXPECT_FLOAT_EQ(
        LumoUtil::findFirstChildByTag(bottom, "bottomControlBG", true)->getContentSize().width,
        1024.0f);
    prepared(250, 1000);
    EXPECT_FLOAT_EQ(scene->getSeekThumb()->getPositionX(),
                    scene->getSeekGauge()->getParent()->getContentSize().width * 0.25f);

    // The buttons reach the scene's handlers by their selectors.
    scripted::clearCalls();
    item(scene->getTopControls(), "btnPause")->activate();
    item(scene->getTopControls(), "btnPlay")->activate();
    item(scene->getTopControls(), "btnNext")->activate();
    item(scene->getTopControls(), "btnPrev")->activate();
    EXPECT_EQ(callsStartingWith("MoviePlayerProxy."),
              (Calls{"MoviePlayerProxy.pause()", "MoviePlayerProxy.play()",
                     "MoviePlayerProxy.loadMovie(\"intro_cover/intro_ipad.mp4\")",
                     "MoviePlayerProxy.play()",
                     "MoviePlayerProxy.loadMovieNPK(\"/pkg/101.zip\", \"song.mp4\", \"s.jpg\")",
                     "MoviePlayerProxy.play()"}));

    // The lock's pictures change with a real hold.
    press(scene->getLockButton());
    runSeconds(1.5f);
    EXPECT_TRUE(scene->getCountdownSprite()->isVisible());
    EXPECT_EQ(scene->getCountdownSprite()->getTexture(),
              engine::TextureCache::getInstance().addImage("video/img/count_2.png"));
    runSeconds(2.0f);
    EXPECT_TRUE(scene->isLocked());
    EXPECT_EQ(scene->getLockButton()->getTexture(),
              engine::TextureCache::getInstance().addImage("video/img/lock_icon_normal.png"));
    release(scene->getLockButton());

    item(scene->getHomeControls(), "btnHome")->activate(); // locked: stays
    EXPECT_EQ(g_albumScenesMade, 0);
}

TEST_F(MoviePlayerBuiltResourcesTest, NoticesInEveryLanguage) {
    resources_test::UseBuiltResources built;
    for (const char* language : {"en", "ko"}) {
        auto table =
            LumoLocalizedString::createFromXml("strings/strings.xml", std::string(language));
        for (const char* key : {"play_noti_first_song", "play_noti_last_song"}) {
            const char* text = table->getString(key);
            ASSERT_TRUE(text) << language << " " << key;
            EXPECT_STRNE(text, key);
        }
    }
}

} // namespace
} // namespace video_test
