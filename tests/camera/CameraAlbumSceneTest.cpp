// The camera album: the grid's 24 panels at their places with their frames drawn at the size
// they have on screen, the frame tap and its permission request (the pending one wins), the
// denial message every time, home once however often it is tapped, back closing a popup first,
// and the way in from home and the album.
#include "tests/camera/CameraSceneTest.h"

#include "engine/scene/RenderTexture.h"
#include "host/ZelGameProperty.h"
#include "scenes/ActivityScenes.h"

#include <gmock/gmock.h>

namespace camera_test {
namespace {

using testing::HasSubstr;

class CameraAlbumSceneTest : public CameraSceneTest {
protected:
    CameraAlbumScene* start() { return runScene(CameraAlbumScene::create()); }
    static engine::Node* panel(CameraAlbumScene* scene, int index) {
        return scene->getItemPanels().at(static_cast<size_t>(index));
    }
    static Calls cameraRequests() {
        return callsStartingWith("PermissionProxy.requestPermission(4660, ");
    }
    // The screen pixel at a design point, after drawing a frame.
    ::testing::AssertionResult screenShows(Vec2 design, Rgb colour) {
        runFrames(1);
        const Vec2 view = designToView(design);
        const engine::Color4B want{static_cast<uint8_t>(colour.r), static_cast<uint8_t>(colour.g),
                                   static_cast<uint8_t>(colour.b), 255};
        return pixelNear(static_cast<int>(view.x), surfaceHeight() - 1 - static_cast<int>(view.y),
                         want, 8);
    }
};

TEST_F(CameraAlbumSceneTest, TheGridHoldsTheTwentyFourPanelsInFourColumnsWithTheirFrames) {
    CameraAlbumScene* scene = start();
    ASSERT_EQ(scene->getItemPanels().size(), 24u);
    struct Case {
        int index;
        Vec2 topLeft;
    };
    const Case cases[] = {{0, Vec2(10, 1152)},
                          {3, Vec2(589, 1152)},
                          {4, Vec2(10, 960)},
                          {10, Vec2(396, 768)},
                          {23, Vec2(589, 192)}};
    for (const Case& c : cases) {
        engine::Node* p = panel(scene, c.index);
        EXPECT_EQ(p->getParent(), scene->getGridLayer());
        EXPECT_FLOAT_EQ(p->getPosition().x, c.topLeft.x) << c.index;
        EXPECT_FLOAT_EQ(p->getPosition().y, c.topLeft.y) << c.index;
        EXPECT_EQ(p->getAnchorPoint(), Vec2(0, 1));
        EXPECT_FLOAT_EQ(p->getScale(), 0.78f);
        EXPECT_TRUE(p->hasTagStr("frame" + std::to_string(c.index)));
    }
    // The grid fills the right-hand 782 of 1024 points; its top row is on screen.
    EXPECT_FLOAT_EQ(scene->getGridLayer()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(scene->getScrollView()->getPosition().x, 1024 - 782);

    // Each placeholder holds its frame as a texture of its on-screen size (220 points of a
    // screen with a quarter pixel per point: 55 pixels), not the full picture.
    engine::Node* placeholder =
        LumoUtil::findFirstChildByTag(panel(scene, 5), std::string("placeholder"), false);
    ASSERT_TRUE(placeholder);
    ASSERT_EQ(placeholder->getChildren().size(), 1u);
    auto* drawn = dynamic_cast<engine::RenderTexture*>(placeholder->getChildren().at(0));
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->pixelsWide(), 55);
    EXPECT_EQ(drawn->pixelsHigh(), 55);

    // On screen each panel shows its own character's frame.
    for (int index : {0, 1, 5}) {
        engine::Node* box =
            LumoUtil::findFirstChildByTag(panel(scene, index), std::string("placeholder"), false);
        EXPECT_TRUE(screenShows(centreOf(box), frameColour(index + 1))) << index;
    }
}

TEST_F(CameraAlbumSceneTest, AFrameTapAsksForTheCameraAndTheGrantOpensThatCharacter) {
    CameraAlbumScene* scene = start();
    tap(centreOf(panel(scene, 6)));
    EXPECT_EQ(CameraAlbumScene::g_iCurrentSelectIndex, 7);
    ASSERT_EQ(cameraRequests(),
              Calls{"PermissionProxy.requestPermission(4660, \"android.permission.CAMERA\", "
                    "\"\", false)"});
    // A second tap while the question is open changes nothing and asks nothing more.
    tap(centreOf(panel(scene, 2)));
    EXPECT_EQ(CameraAlbumScene::g_iCurrentSelectIndex, 7);
    EXPECT_EQ(cameraRequests().size(), 1u);

    hostAnswersPermission(CameraAlbumScene::kCameraPermissionCode, true);
    runSeconds(0.5f);
    auto* capture = running<CameraCaptureScene>();
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->getCharacterNumber(), 7);
}

TEST_F(CameraAlbumSceneTest, EveryDenialShowsTheMessageAndTheAlbumStays) {
    CameraAlbumScene* scene = start();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        tap(centreOf(panel(scene, attempt)));
        hostAnswersPermission(CameraAlbumScene::kCameraPermissionCode, false);
        runSeconds(0.4f);
        EXPECT_EQ(running<CameraAlbumScene>(), scene);
        const Calls boxes = dialogs();
        ASSERT_EQ(boxes.size(), static_cast<size_t>(attempt));
        EXPECT_THAT(boxes.back(), HasSubstr("\"Info\", \"No camera\""));
        EXPECT_THAT(boxes.back(), testing::EndsWith(", 4359)"));
    }
    // A host that cannot take the request is a denial too.
    scripted::answerBool("requestPermission", false);
    tap(centreOf(panel(scene, 9)));
    EXPECT_EQ(dialogs().size(), 4u);
}

TEST_F(CameraAlbumSceneTest, HomeLeavesOnceAfterItsEffectAndForgetsTheCharacter) {
    CameraAlbumScene* scene = start();
    CameraAlbumScene::g_iCurrentSelectIndex = 5;
    const Vec2 home = centreOf(scene->getHomeButton());
    for (int i = 0; i < 3; ++i)
        tap(home);
    runSeconds(0.3f);
    EXPECT_EQ(running<CameraAlbumScene>(), scene); // the effect still plays
    runSeconds(0.2f);
    // Tapping on while the scene fades out starts nothing more.
    tap(home);
    runSeconds(0.6f);
    MainScene* homeScene = running<MainScene>();
    ASSERT_TRUE(homeScene);
    EXPECT_EQ(CameraAlbumScene::g_iCurrentSelectIndex, -1);
    // One change of scene: no second home scene follows.
    runSeconds(1.0f);
    EXPECT_EQ(running<MainScene>(), homeScene);
}

TEST_F(CameraAlbumSceneTest, BackClosesAnOpenPopupFirstAndFrameTapsWaitForIt) {
    CameraAlbumScene* scene = start();
    engine::Node* popup = engine::Node::create();
    popup->setContentSize(Size(100, 100));
    LocalUtil::showPopup(scene, popup, true);
    runSeconds(0.5f);
    scene->onClickEvent(panel(scene, 3), LumoCommand::createFromCommandText("item, 4", nullptr),
                        nullptr);
    EXPECT_TRUE(cameraRequests().empty());

    engine::KeypadDispatcher::getInstance().dispatchBackKey();
    runSeconds(0.5f);
    EXPECT_FALSE(LocalUtil::isShowingPopup());
    EXPECT_EQ(running<CameraAlbumScene>(), scene);

    engine::KeypadDispatcher::getInstance().dispatchBackKey();
    runSeconds(0.5f);
    EXPECT_TRUE(running<MainScene>());
}

TEST_F(CameraAlbumSceneTest, MoreOpensTheParentalLockAfterItsEffectWithoutEvents) {
    CameraAlbumScene* scene = start();
    tap(centreOf(scene->getMoreButton()));
    tap(centreOf(scene->getMoreButton()));
    EXPECT_FALSE(scene->getPromotion().getOpenLock());
    runSeconds(0.5f);
    EXPECT_TRUE(scene->getPromotion().getOpenLock());
    EXPECT_TRUE(callsStartingWith("ZelGameWebLog.sendLog(").empty());
    EXPECT_TRUE(callsStartingWith("ZelGameAppLaunch.runApp").empty());
}

TEST_F(CameraAlbumSceneTest, HomeAndTheAlbumOpenTheCameraAlbumThroughTheRegisteredFactory) {
    ActivityScenes::setCameraAlbumFactory(
        []() -> engine::Scene* { return CameraAlbumScene::create(); });
    writeEffect("effect/star_ef_1.ccbi", 0.3f);
    MainScene* home = runScene(MainScene::create());
    home->onMainButtonClick(4);
    runSeconds(0.8f);
    EXPECT_TRUE(running<CameraAlbumScene>());

    AlbumScene* album = runScene(AlbumScene::create());
    album->onClickEvent(nullptr, LumoCommand::createFromCommandText("@camera();", nullptr),
                        nullptr);
    runSeconds(0.5f);
    EXPECT_TRUE(running<CameraAlbumScene>());
    ActivityScenes::setCameraAlbumFactory(nullptr);
}

TEST_F(CameraAlbumSceneTest, TheThumbnailPathIsUnderTheWritableDirectory) {
    EXPECT_EQ(CameraAlbumScene::getThumbPhotoPath(12), m_writable.path() + "/thumb_12.jpg");
}

} // namespace
} // namespace camera_test
