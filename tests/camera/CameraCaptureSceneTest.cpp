// The capture scene: the square between the bars and the character's place, the drag that
// keeps the character's centre in the square, the scale limits, the capture sequence through
// the host's answers and the storage permission, the merged photo's pixels, one file per
// capture, the ways out while busy, the timeout, the failures and their messages.
#include "tests/camera/CameraSceneTest.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace camera_test {
namespace {

using Stage = CameraCaptureScene::Stage;
using testing::Contains;
using testing::HasSubstr;

// Plays the host's part in a photo capture and follows the scene through its stages. A capture
// button press leads to the host's photo, a frozen copy in the preview, the storage question, the
// merge and write on a worker, and then back to Idle with the camera restarted. The tests send the
// host's answers by hand and in order, since the scene waits at a stage until its answer comes;
// runUntilStage runs frames until a worker's result has arrived. Results are read from the scene's
// state, the recorded host calls and the files on disk. Some counts last for the whole process and
// not for one scene, so several tests use more than one capture or scene.
constexpr Rgb kRed{255, 0, 0};
// Red, green and blue are the photo's stripes from left to right, so the colour at a merged pixel
// tells which part of the photo it came from.
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};

class CameraCaptureSceneTest : public CameraSceneTest {
protected:
    // Keeps just the camera proxy's calls, so web log and permission calls do not disturb checks
    // on the order or the last call.
    static Calls cameraCalls() { return callsStartingWith("CameraProxy."); }
    // Goes through the dispatcher, as the device's back key does, so the test covers the scene's
    // registration for the key too.
    static void backKey() { engine::KeypadDispatcher::getInstance().dispatchBackKey(); }
    // The merged photos go to this folder; the thumbnails lie directly in the writable directory.
    std::string albumFolder() const { return m_writable.path() + "/Play_room"; }
};

// The 1024-point width leaves 1024 - 768 = 256 points beside the square. The menu takes 200, and
// the other 56 are split into 28 on each side, so the right bar is 28 + 200 = 228 and the square
// runs from x 28 to 796. The 128-point character touches the lower right corner, which puts its
// centre 64 points in from both edges.
TEST_F(CameraCaptureSceneTest, ThePreviewSquareSitsBetweenTheBarsWithTheCharacterInItsCorner) {
    CameraCaptureScene* scene = startCapture(7);
    // 1024 x 768 with a 200-point menu: bars of 28 and 228 points around a 768 square.
    EXPECT_FLOAT_EQ(scene->getLeftBar()->getContentSize().width, 28);
    EXPECT_FLOAT_EQ(scene->getRightBar()->getContentSize().width, 228);
    EXPECT_EQ(scene->getPreviewFrame()->getPosition(), Vec2(412, 384));
    EXPECT_EQ(scene->getCharacter()->getPosition(), Vec2(796 - 64, 64));
    EXPECT_EQ(scene->getBoundsMin(), Vec2(28, 0));
    EXPECT_EQ(scene->getBoundsMax(), Vec2(796, 768));
    EXPECT_FLOAT_EQ(scene->getGuide()->getScale(), 2.0f); // as wide as the character
    // The host gets the square as fractions of the screen: 28 / 1024 = 0.02734375 for the left
    // edge and 768 / 1024 = 0.75 for the width. ElementsAre also fixes the order, initCamera
    // before startCamera.
    EXPECT_THAT(cameraCalls(),
                testing::ElementsAre("CameraProxy.initCamera(0.02734375f, 0.0f, 0.75f, 1.0f, true)",
                                     "CameraProxy.startCamera()"));
    EXPECT_EQ(CameraProxy::sharedInstance()->getHandler(), scene);
    EXPECT_THAT(scripted::calls(), Contains("ZelGameWebLog.sendLog(\"camera_start\")"));

    EXPECT_TRUE(scene->getGuide()->isVisible());
    // No touch happens here, so this is the guide's own time limit; a touch hides it sooner, as
    // the drag test shows.
    runSeconds(3.1f);
    EXPECT_FALSE(scene->getGuide()->isVisible());
}

TEST_F(CameraCaptureSceneTest, TheDragKeepsTheCharacterCentreInsideTheSquareFromEverySide) {
    struct Case {
        const char* name;
        Vec2 by;
        Vec2 expected;
    };
    // The drags start at (732, 64). The axes are limited separately: with (-2000, 100) x would be
    // -1268 and stops at 28, while y still moves to 164. The limit is for the centre, so half of
    // the character may hang over the edge.
    const Case cases[] = {
        {"within", Vec2(-200, 100), Vec2(532, 164)},
        {"past the left", Vec2(-2000, 100), Vec2(28, 164)},
        {"past the right", Vec2(600, 100), Vec2(796, 164)},
        {"past the top", Vec2(-100, 2000), Vec2(632, 768)},
        {"past the bottom", Vec2(-100, -500), Vec2(632, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case puts the character back in its corner, so the expected places
        // do not depend on the case before.
        CameraCaptureScene* scene = startCapture(3);
        drag(scene->getCharacter()->getPosition(), c.by);
        // A touch lands on whole pixels of a screen with a quarter pixel per point, so a place can
        // be off by up to 4 points.
        EXPECT_NEAR(scene->getCharacter()->getPosition().x, c.expected.x, 4.0f);
        EXPECT_NEAR(scene->getCharacter()->getPosition().y, c.expected.y, 4.0f);
        // The first touch hides the guide at the next frame.
        runFrames(1);
        EXPECT_FALSE(scene->getGuide()->isVisible());
    }
}

TEST_F(CameraCaptureSceneTest, ATouchOffTheCharacterOrDuringACaptureMovesNothing) {
    CameraCaptureScene* scene = startCapture();
    const Vec2 start = scene->getCharacter()->getPosition();
    // (200, 600) is inside the square but far from the character at (732, 64), so the touch does
    // not take hold of it.
    drag(Vec2(200, 600), Vec2(100, -100));
    EXPECT_EQ(scene->getCharacter()->getPosition(), start);
    press(scene, "btn_capture");
    // This drag starts on the character's centre and would move it in the idle scene; the running
    // capture is what holds it still, so its place stays fixed for the merge.
    drag(start, Vec2(-100, 0));
    EXPECT_EQ(scene->getCharacter()->getPosition(), start);
}

TEST_F(CameraCaptureSceneTest, ScaleStopsAtHalfAndOneAndAHalf) {
    CameraCaptureScene* scene = startCapture();
    // A press changes the scale by 0.05, so 10 presses lead from 1.0 to 1.5 and the last 5 must
    // change nothing.
    for (int i = 0; i < 15; ++i)
        press(scene, "btn_scale_up");
    EXPECT_FLOAT_EQ(scene->getCharacterScale(), 1.5f);
    EXPECT_FLOAT_EQ(scene->getCharacter()->getScale(), 1.5f);
    // From 1.5 down to 0.5 takes 20 presses; the other 10 meet the limit.
    for (int i = 0; i < 30; ++i)
        press(scene, "btn_scale_down");
    EXPECT_FLOAT_EQ(scene->getCharacterScale(), 0.5f);
    // One step up gives 0.55 at once, so the extra presses below the limit were dropped and not
    // saved up.
    press(scene, "btn_scale_up");
    EXPECT_NEAR(scene->getCharacterScale(), 0.55f, 1e-5f);
    EXPECT_THAT(scripted::calls(), Contains("ZelGameWebLog.sendLog(\"camera_btn_scale_down\")"));
    // A bigger character is grabbed over its bigger rectangle.
    EXPECT_FALSE(scene->checkCharacterTouch(scene->getCharacter()->getPosition() + Vec2(40, 0)));
}

TEST_F(CameraCaptureSceneTest, SwitchFaceFlipsTheFacingAlsoWhileBusy) {
    CameraCaptureScene* scene = startCapture();
    press(scene, "btn_capture");
    // Unlike the close button and the drag, this button is not held back by a running capture.
    press(scene, "btn_switch_face");
    EXPECT_FALSE(scene->getCameraFacing());
    EXPECT_THAT(cameraCalls(), Contains("CameraProxy.switchFace()"));
}

TEST_F(CameraCaptureSceneTest, TheMergedPhotoShowsTheCharacterWhereAndAsBigAsItStood) {
    CameraCaptureScene* scene = startCapture(7);
    // Moved to (432, 264) on screen, (404, 264) in the square, and made 1.1 times as big.
    drag(scene->getCharacter()->getPosition(), Vec2(-300, 200));
    ASSERT_NEAR(scene->getCharacter()->getPosition().x, 432, 4.0f);
    ASSERT_NEAR(scene->getCharacter()->getPosition().y, 264, 4.0f);
    press(scene, "btn_scale_up");
    press(scene, "btn_scale_up");
    // The place is read from the scene, not taken as (404, 264), because the drag may end up to 4
    // points off and the pixel checks below are finer than that.
    const Vec2 at = scene->getCharacter()->getPosition() - Vec2(28, 0);

    // A 900 x 600 photo: its centred square (x 150 to 750) is merged, at 600 pixels.
    const std::string path = captureAndSave(scene, writePhoto("photo.png", 900, 600));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(path).parent_path().string(), albumFolder());
    const engine::Image merged = readImage(path);
    ASSERT_EQ(merged.width(), 600);
    ASSERT_EQ(merged.height(), 600);

    // Turns points of the square into pixels of the merged photo: 600 / 768 = 0.78125. With the
    // character at (404, 264), cx is 315, cy is 600 - 206 = 394, and half its width is about 55
    // pixels.
    const float k = 600.0f / 768.0f;
    const int cx = static_cast<int>(at.x * k);
    const int cy = 600 - static_cast<int>(at.y * k); // rows from the top
    const int half = static_cast<int>(64 * 1.1f * k);
    EXPECT_TRUE(pixelIs(merged, cx, cy, kCharacterColour));
    // The checks stay 4 pixels inside the edge and 6 outside it, so rounding and blending at the
    // edge do not decide the result.
    EXPECT_TRUE(pixelIs(merged, cx - half + 4, cy - half + 4, kCharacterColour));
    EXPECT_TRUE(pixelIs(merged, cx + half - 4, cy + half - 4, kCharacterColour));
    EXPECT_TRUE(pixelIs(merged, cx + half + 6, cy, kGreen));
    EXPECT_TRUE(pixelIs(merged, cx, cy - half - 6, kGreen));
    // The stripes of the square, edge to edge and top to bottom: cropped, not squeezed.
    EXPECT_TRUE(pixelIs(merged, 5, 5, kRed));
    EXPECT_TRUE(pixelIs(merged, 140, 595, kRed));
    EXPECT_TRUE(pixelIs(merged, 300, 5, kGreen));
    EXPECT_TRUE(pixelIs(merged, 595, 595, kBlue));
    EXPECT_TRUE(pixelIs(merged, 460, 5, kBlue));

    // The thumbnail is the square at 512 pixels; the album gets the merged file.
    const engine::Image thumbnail = readImage(CameraAlbumScene::getThumbPhotoPath(7));
    EXPECT_EQ(thumbnail.width(), 512);
    EXPECT_EQ(thumbnail.height(), 512);
    EXPECT_THAT(cameraCalls(),
                Contains("CameraProxy.registerToPhotoAlbum(\"" + path + "\", \"Play_room\")"));
    // The owner may write; everyone else may read and enter the folder. The mask leaves out the
    // special bits, which are not part of the rule.
    EXPECT_EQ(std::filesystem::status(albumFolder()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0755));
}

TEST_F(CameraCaptureSceneTest, TheSequenceFlashesFreezesStopsAndStartsTheCameraAgain) {
    CameraCaptureScene* scene = startCapture();
    // Drops the initCamera and startCamera calls of the opening, so the exact comparisons below
    // see the capture alone.
    scripted::clearCalls();
    press(scene, "btn_capture");
    EXPECT_TRUE(scene->isBusy());
    EXPECT_TRUE(scene->isCaptureLocked());
    EXPECT_EQ(cameraCalls(), Calls{"CameraProxy.capture(\"\")"});
    press(scene, "btn_capture"); // a second press does nothing
    EXPECT_EQ(cameraCalls().size(), 1u);

    // The flash is checked after the host reports that it is capturing: it is near full at 0.25
    // seconds and gone by 0.75.
    hostState(kCameraProxyStateCapturing);
    runSeconds(0.25f);
    EXPECT_GE(scene->getFlashLayer()->getOpacity(), 250);
    runSeconds(0.5f);
    EXPECT_LE(scene->getFlashLayer()->getOpacity(), 5);
    EXPECT_TRUE(LocalUtil::loadingItem().popup); // the loading popup after 0.7 s

    hostCaptured(true, writePhoto("photo.png", 300, 300));
    EXPECT_FALSE(scene->getCaptureMenu()->isVisible());
    // The photo is prepared over several frames, and the scene has to reach this stage before the
    // permission answer is sent.
    ASSERT_TRUE(runUntilStage(scene, Stage::AskingStorage));
    // The frozen photo: a copy at the square's 768 pixels, whatever the photo's size.
    ASSERT_EQ(scene->getPreviewFrame()->getChildren().size(), 1u);
    auto* frozen = dynamic_cast<engine::Sprite*>(scene->getPreviewFrame()->getChildren().at(0));
    ASSERT_TRUE(frozen);
    // The photo is 300 pixels wide, so a texture of 768 shows that the copy is made at the
    // square's size and not at the photo's.
    EXPECT_EQ(frozen->getTexture()->pixelsWide(), 768);
    EXPECT_FLOAT_EQ(frozen->getContentSize().width * frozen->getScale(), 768);
    EXPECT_THAT(cameraCalls(), Contains("CameraProxy.endCamera()"));
    EXPECT_THAT(scripted::calls(),
                Contains("PermissionProxy.requestPermission(22136, "
                         "\"android.permission.WRITE_EXTERNAL_STORAGE\", \"\", false)"));
    hostAnswersPermission(CameraCaptureScene::kStoragePermissionCode, true);
    ASSERT_TRUE(runUntilStage(scene, Stage::Idle));

    // Live again: menu, no frozen photo, the camera restarted, no loading popup.
    EXPECT_TRUE(scene->getCaptureMenu()->isVisible());
    EXPECT_FALSE(scene->isCaptureLocked());
    EXPECT_TRUE(scene->getPreviewFrame()->getChildren().empty());
    // Handing the merged file to the album is a camera proxy call too, so startCamera being last
    // means the camera restarts after that.
    EXPECT_EQ(cameraCalls().back(), "CameraProxy.startCamera()");
    EXPECT_FALSE(LocalUtil::loadingItem().popup);

    // The album confirms: a toast, and the scene stays.
    hostAlbumResult(scene->getMergedPath(), CameraProxyAlbumSaved);
    EXPECT_THAT(scripted::calls(),
                Contains("HostClientProxy.onMessageFromClient(\"toast\", \"Saved\")"));
    EXPECT_THAT(scripted::calls(), Contains("ZelGameWebLog.sendLog(\"camera_register_succ\")"));
    runSeconds(0.5f);
    EXPECT_EQ(running<CameraCaptureScene>(), scene);
}

TEST_F(CameraCaptureSceneTest, TwoCapturesInARowGiveTwoFiles) {
    CameraCaptureScene* scene = startCapture();
    const std::string first = captureAndSave(scene, writePhoto("one.png", 200, 200));
    const std::string second = captureAndSave(scene, writePhoto("two.png", 200, 200));
    ASSERT_FALSE(first.empty());
    // Were the names equal, the second capture would overwrite the first photo.
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::filesystem::is_regular_file(first));
    EXPECT_TRUE(std::filesystem::is_regular_file(second));
    // The third storage request of the process carries the flag.
    captureUpToStorage(scene, writePhoto("three.png", 200, 200));
    // The request is the last call recorded, because the scene is now waiting for its answer. The
    // first request of a process ends in false.
    EXPECT_THAT(scripted::calls().back(), testing::EndsWith(", true)"));
}

TEST_F(CameraCaptureSceneTest, TheAlbumAnswerForOnePhotoLeavesTheNextCaptureAlone) {
    CameraCaptureScene* scene = startCapture();
    const std::string first = captureAndSave(scene, writePhoto("one.png", 200, 200));
    captureUpToStorage(scene, writePhoto("two.png", 200, 200));
    // The answer carries the first photo's path while the second waits for storage. It must not be
    // taken as progress of the second, so the stage stays where it was.
    hostAlbumResult(first, CameraProxyAlbumSaved);
    EXPECT_EQ(scene->getStage(), Stage::AskingStorage);
    hostAnswersPermission(CameraCaptureScene::kStoragePermissionCode, true);
    ASSERT_TRUE(runUntilStage(scene, Stage::Idle));
    EXPECT_NE(scene->getMergedPath(), first);
    EXPECT_TRUE(std::filesystem::is_regular_file(scene->getMergedPath()));
}

TEST_F(CameraCaptureSceneTest, CloseAndBackWaitWhileBusyAndWorkAfterTheCapture) {
    CameraCaptureScene* scene = startCapture();
    press(scene, "btn_capture");
    // Both ways out are tried before the host has answered. Half a second is long enough for a
    // change of scene to show, as the last back key in this test proves.
    press(scene, "btn_close");
    backKey();
    runSeconds(0.5f);
    EXPECT_EQ(running<CameraCaptureScene>(), scene);
    hostCaptured(true, writePhoto("photo.png", 100, 100));
    ASSERT_TRUE(runUntilStage(scene, Stage::AskingStorage));
    // Waiting for the storage answer still counts as busy, though the photo is already there.
    backKey();
    runSeconds(0.5f);
    EXPECT_EQ(running<CameraCaptureScene>(), scene);
    hostAnswersPermission(CameraCaptureScene::kStoragePermissionCode, true);
    ASSERT_TRUE(runUntilStage(scene, Stage::Idle));
    backKey();
    runSeconds(0.5f);
    EXPECT_TRUE(running<CameraAlbumScene>());
    // Leaving cleared the camera's handler and stopped it.
    EXPECT_EQ(CameraProxy::sharedInstance()->getHandler(), nullptr);
    EXPECT_EQ(cameraCalls().back(), "CameraProxy.endCamera()");
}

TEST_F(CameraCaptureSceneTest, ACaptureTheHostNeverAnswersFailsAfterTheTimeout) {
    // Kept alive past its cross-fade, to be asked about its state.
    engine::RefPtr<CameraCaptureScene> scene(startCapture());
    press(scene.get(), "btn_capture");
    // The times bracket the limit: after a further 0.4 seconds it is 0.1 seconds short of the
    // timeout, and 0.2 more takes it 0.1 seconds past. The close press in between neither leaves
    // the scene nor restarts the wait.
    runSeconds(CameraCaptureScene::kCaptureTimeout - 0.5f);
    press(scene.get(), "btn_close");
    runSeconds(0.4f);
    EXPECT_EQ(running<CameraCaptureScene>(), scene.get());
    EXPECT_TRUE(scene->isBusy());
    runSeconds(0.2f);
    // Failure 2: the message and the way back to the camera album.
    EXPECT_FALSE(scene->isBusy());
    EXPECT_THAT(scripted::calls(),
                Contains("ZelGameWebLog.sendLog(\"camera_register_fail_unknown\")"));
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_THAT(dialogs()[0], HasSubstr("\"Check\", \"Not saved\""));
    runSeconds(0.5f);
    EXPECT_TRUE(running<CameraAlbumScene>());
    // The loading popup opened during the wait, so the failure path has to close it; otherwise it
    // would stay over the album.
    EXPECT_FALSE(LocalUtil::loadingItem().popup);
    // The late answer of the host finds no capture and changes nothing.
    hostCaptured(true, writePhoto("late.png", 100, 100));
}

TEST_F(CameraCaptureSceneTest, FailuresEndWithTheirMessageAndTheWayBack) {
    // A case drives its capture up to the failure and names the log event expected; the loop then
    // checks what the cases have in common: no longer busy, one message, and the camera album.
    struct Case {
        const char* name;
        std::function<void(CameraCaptureScene*)> act;
        const char* event;
    };
    const Case cases[] = {
        {"capture failed",
         [](CameraCaptureScene* scene) {
             scene->onClickCaptureBtn(nullptr);
             hostCaptured(false, "");
         },
         "camera_btn_capture_fail"},
        {"photo unreadable",
         [this](CameraCaptureScene* scene) {
             scene->onClickCaptureBtn(nullptr);
             // The host reports success but the file does not exist, so the failure comes from
             // reading the photo and not from the host's answer.
             hostCaptured(true, m_photos / "missing.jpg");
             runUntilStage(scene, Stage::Idle);
         },
         "camera_register_fail_unknown"},
        {"storage denied",
         [this](CameraCaptureScene* scene) {
             captureUpToStorage(scene, writePhoto("p.png", 64, 64));
             hostAnswersPermission(CameraCaptureScene::kStoragePermissionCode, false);
         },
         "camera_register_fail_access_denied"},
        {"no picture of any size",
         [this](CameraCaptureScene* scene) {
             // Refusing all sizes leaves the merge nothing to fall back on. The photo itself is
             // readable, so the capture still gets as far as the storage question and fails after
             // the grant.
             scene->setCanvasMaker([](int, std::vector<uint8_t>&) { return false; });
             scene->onClickCaptureBtn(nullptr);
             hostCaptured(true, writePhoto("p.png", 64, 64));
             runUntilStage(scene, Stage::AskingStorage);
             hostAnswersPermission(CameraCaptureScene::kStoragePermissionCode, true);
             runUntilStage(scene, Stage::Idle);
         },
         "camera_register_fail_unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the record, so an event found below was logged by this case and not by one
        // before it.
        scripted::clearCalls();
        engine::RefPtr<CameraCaptureScene> scene(startCapture(2));
        c.act(scene.get());
        EXPECT_FALSE(scene->isBusy());
        EXPECT_THAT(scripted::calls(),
                    Contains("ZelGameWebLog.sendLog(\"" + std::string(c.event) + "\")"));
        EXPECT_EQ(dialogs().size(), 1u);
        runSeconds(0.5f);
        EXPECT_TRUE(running<CameraAlbumScene>());
    }
}

TEST_F(CameraCaptureSceneTest, TheStorageDeniedMessageShowsTwicePerProcess) {
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // Each attempt has a new scene, so a count kept in the scene would show three messages;
        // two means that it outlives the scene. The third denial still leads back to the album,
        // without a message.
        CameraCaptureScene* scene = startCapture(1);
        captureUpToStorage(scene, writePhoto("p.png", 64, 64));
        hostAnswersPermission(CameraCaptureScene::kStoragePermissionCode, false);
        runSeconds(0.5f);
        EXPECT_TRUE(running<CameraAlbumScene>());
    }
    EXPECT_EQ(dialogs().size(), 2u);
}

TEST_F(CameraCaptureSceneTest, AThumbnailThatCannotBeWrittenIsLoggedAndThePhotoGoesOn) {
    CameraCaptureScene* scene = startCapture(4);
    // A folder where the thumbnail file should go: the write fails.
    std::filesystem::create_directories(CameraAlbumScene::getThumbPhotoPath(4));
    // The fixture's helper returns the merged photo's path, which shows that the capture went on
    // through the storage question to its end.
    const std::string path = captureAndSave(scene, writePhoto("photo.png", 100, 100));
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_TRUE(loggedLine("CameraCaptureScene", "the thumbnail " +
                                                     CameraAlbumScene::getThumbPhotoPath(4) +
                                                     " was not written: the photo goes on"));
}

TEST_F(CameraCaptureSceneTest, APictureTooLargeForTheDeviceIsMergedSmaller) {
    CameraCaptureScene* scene = startCapture();
    // Asked on the merging worker, read here after its outcome came.
    std::vector<int> asked;
    // The maker returns false when it has no canvas of that side. Here 600 is refused before
    // makeCanvas is called, and 450 passes the limit of 500 and gets a real canvas.
    scene->setCanvasMaker([&asked](int side, std::vector<uint8_t>& pixels) {
        asked.push_back(side);
        return side <= 500 && camera_detail::makeCanvas(side, pixels);
    });
    const std::string path = captureAndSave(scene, writePhoto("photo.png", 900, 600));
    // The merge's 600 is refused; it goes on at 450.
    EXPECT_EQ(asked, (std::vector<int>{600, 450}));
    const engine::Image merged = readImage(path);
    EXPECT_EQ(merged.width(), 450);
    EXPECT_EQ(merged.height(), 450);
}

TEST_F(CameraCaptureSceneTest, LeavingWhileAWorkerWritesIsSafe) {
    CameraCaptureScene* scene = startCapture();
    // A photo of 2000 x 2000 gives the worker enough to do that the scene can be replaced while
    // the file is still being made.
    captureUpToStorage(scene, writePhoto("photo.png", 2000, 2000));
    hostAnswersPermission(CameraCaptureScene::kStoragePermissionCode, true);
    ASSERT_TRUE(runUntilStage(scene, Stage::WritingMerged));
    director()->replaceScene(scene_test::RecordingScene::create());
    runFrames(3);
    // The detached worker merges and writes the photo on its own.
    engine::Image merged;
    // Waits up to 2000 * 2 ms, about 4 seconds, and stops as soon as an image with a width has
    // been read. A file that cannot be read yet is tried again on the next round.
    for (int i = 0; i < 2000 && merged.width() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::error_code error; // the folder is made by the worker
        // With an error code the iterator does not throw for a folder that is not there yet; it
        // starts at its end, and the loop body is skipped.
        for (const auto& entry : std::filesystem::directory_iterator(albumFolder(), error))
            if (entry.path().extension() == ".jpg" && entry.file_size(error) > 0)
                merged.initWithFile(entry.path().string());
    }
    // The full 2000 pixels show that the worker finished its merge from its own data, with the
    // scene already replaced.
    EXPECT_EQ(merged.width(), 2000);
    EXPECT_EQ(merged.height(), 2000);
    EXPECT_EQ(CameraProxy::sharedInstance()->getHandler(), nullptr);
}

} // namespace
} // namespace camera_test
