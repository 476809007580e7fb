// The day's screen time running out on the capture scene, with the app's check made every frame
// as the app shell makes it: a photo on its way (the host's picture awaited, the photo loaded
// and shown, the merged photo being made and written) holds the rest screen off until it is in
// the album's hands; the live preview and an open storage question do not.
#include "app/ScreenTimeTakeover.h"
#include "parents/RestScene.h"
#include "parents/ScreenTimeKeeper.h"
#include "tests/camera/CameraSceneTest.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace camera_test {
namespace {

using Stage = CameraCaptureScene::Stage;

class CaptureScreenTimeTest : public CameraSceneTest {
protected:
    void SetUp() override {
        CameraSceneTest::SetUp();
        keeper()->setLimitMinutes(15);
        keeper()->tick(15 * 60);
        ASSERT_TRUE(keeper()->isTimeUp());
    }
    void TearDown() override {
        keeper()->setLimitMinutes(0);
        CameraSceneTest::TearDown();
    }
    static ScreenTimeKeeper* keeper() { return ScreenTimeKeeper::sharedInstance(); }

    // The app's check, then a second of frames (the rest screen's cross-fade included): true
    // when the rest screen runs.
    bool restScreenTakesOver() {
        takeOverWhenTimeIsUp();
        runSeconds(1);
        return running<RestScene>() != nullptr;
    }

    // Frames with the app's check before each, until `scene` reaches `stage`; the scene must
    // stay the running one all the way.
    ::testing::AssertionResult staysUntilStage(CameraCaptureScene* scene, Stage stage) {
        for (int i = 0; i < 3000 && scene->getStage() != stage; ++i) {
            takeOverWhenTimeIsUp();
            runFrames(1);
            if (running<CameraCaptureScene>() != scene)
                return ::testing::AssertionFailure()
                       << "the capture scene was replaced at frame " << i;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (scene->getStage() != stage)
            return ::testing::AssertionFailure() << "the stage was never reached";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(CaptureScreenTimeTest, ThePreviewEndsAtOnce) {
    startCapture();
    EXPECT_TRUE(restScreenTakesOver());
}

TEST_F(CaptureScreenTimeTest, APhotoOnItsWayReachesTheAlbumBeforeTheRestScreen) {
    CameraCaptureScene* scene = startCapture();
    press(scene, "btn_capture");
    ASSERT_EQ(scene->getStage(), Stage::WaitingForPhoto);
    takeOverWhenTimeIsUp();
    runSeconds(1);
    ASSERT_EQ(running<CameraCaptureScene>(), scene) << "the host's picture is awaited";

    hostState(kCameraProxyStateCapturing);
    hostCaptured(true, writePhoto("photo.png", 200, 200));
    ASSERT_TRUE(staysUntilStage(scene, Stage::AskingStorage));
    hostAnswersPermission(CameraCaptureScene::kStoragePermissionCode, true);
    ASSERT_EQ(scene->getStage(), Stage::WritingMerged);
    ASSERT_TRUE(staysUntilStage(scene, Stage::Idle));
    EXPECT_TRUE(std::filesystem::is_regular_file(scene->getMergedPath()));
    EXPECT_THAT(scripted::calls(),
                testing::Contains(testing::HasSubstr("CameraProxy.registerToPhotoAlbum(")));

    EXPECT_TRUE(restScreenTakesOver()) << "then the day's time ends the camera";
}

TEST_F(CaptureScreenTimeTest, AnOpenStorageQuestionDoesNotHoldTheRestScreenOff) {
    CameraCaptureScene* scene = startCapture();
    captureUpToStorage(scene, writePhoto("photo.png", 200, 200));
    EXPECT_TRUE(restScreenTakesOver());
}

} // namespace
} // namespace camera_test
