// The fixture of the camera scene tests: the navigation scenes' fixture (tests/scenes/
// NavigationSceneTest.h: the real director in virtual time, the ScriptedBackend through the
// real JVM) with small layouts and pictures written here - only the tags, sizes and selectors
// the scenes rely on - a writable directory of the test's own, the host taking every
// permission request, and helpers that play the host's camera and permission answers.
#pragma once

#include "camera/CameraAlbumScene.h"
#include "camera/CameraCaptureScene.h"
#include "engine/image/Image.h"
#include "engine/permission/Permission.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/MenuItem.h"
#include "tests/engine/platform/TempDirectory.h"
#include "tests/scenes/NavigationSceneTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace camera_test {

using namespace scenes_test;
using hosttest::CallbackArg;
using hosttest::fireVoid;

// Slashed JNI class names for fireVoid; each host helper below pairs one with a native method and
// its signature.
constexpr const char* kCameraProxy = "org/playroom/host/common/CameraProxy";
constexpr const char* kPermissionProxy = "org/playroom/host/common/PermissionProxy";

// Opaque RGB colours of the fixtures.
struct Rgb {
    // Channels run from 0 to 255 but are held as int, so pixelIs can subtract them without
    // wrapping; solid narrows them to bytes.
    int r, g, b;
};
constexpr Rgb kCharacterColour{250, 220, 20};
constexpr int kCharacterSide = 128;

// The frame picture of character n: a solid colour of its own.
inline Rgb frameColour(int n) {
    // Frame 3 is (30, 225, 128). Neighbours differ by 10 in red and green, which is within the
    // default tolerance of pixelIs, so telling them apart takes a tolerance below 10. The channels
    // stay in range for n from 0 to 25.
    return Rgb{10 * n, 255 - 10 * n, 128};
}

// `image` holds a colour within `tolerance` (JPEG) at (x, y), rows from the top.
inline ::testing::AssertionResult pixelIs(const engine::Image& image, int x, int y, Rgb colour,
                                          int tolerance = 24) {
    // Must come before the pointer arithmetic below, which has no check of its own.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is outside";
    // Rows are packed without padding: in an RGB picture 200 wide, (5, 2) starts at byte (2 * 200
    // + 5) * 3 = 1215. An alpha byte, if present, is stepped over and not compared.
    const uint8_t* p = image.pixels().data() +
                       (static_cast<size_t>(y) * image.width() + x) * image.bytesPerPixel();
    const int got[3] = {p[0], p[1], p[2]};
    const int want[3] = {colour.r, colour.g, colour.b};
    // Each channel is judged by itself, and a difference equal to the tolerance passes: with 250
    // wanted and 24 allowed, 226 passes and 225 fails.
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "(" << x << ", " << y << ") is " << got[0] << "," << got[1] << "," << got[2]
                   << ", not " << want[0] << "," << want[1] << "," << want[2];
    return ::testing::AssertionSuccess();
}

class CameraSceneTest : public NavigationSceneTest {
protected:
    void SetUp() override {
        NavigationSceneTest::SetUp();
        // Read before it is replaced, because FileUtils is shared by the whole process;
        // onScenesEnded puts this value back.
        m_previousWritable = engine::FileUtils::getInstance().getWritablePath();
        engine::FileUtils::getInstance().setWritablePath(m_writable.path());
        // This only accepts the request. The user's answer arrives separately, when a test calls
        // hostAnswersPermission, so a test can stop while the question is open.
        scripted::answerBool("requestPermission", true);
        // These statics outlive a scene and a test, so they are reset here to keep one test's
        // selection and counts out of the next.
        CameraAlbumScene::g_iCurrentSelectIndex = -1;
        CameraCaptureScene::saveRequestCount = 0;
        CameraCaptureScene::deniedMessageCount = 0;
        m_resources.write("strings/strings.xml",
                          "<resources><string name=\"app_title\">Play/room</string>"
                          "<string name=\"btn_ok\">OK</string>"
                          "<string name=\"alert_title_info\">Info</string>"
                          "<string name=\"title_confirm\">Check</string>"
                          "<string name=\"camera_access_denied_aos\">No camera</string>"
                          "<string name=\"photo_saved_success_msg\">Saved</string>"
                          "<string name=\"photo_saved_failed_msg\">Not saved</string>"
                          "</resources>");
        // Has to follow the write above, since it loads that same file.
        LumoLocalizedString::sharedInstance()->loadXml("strings/strings.xml", std::string());
        writeAlbumFiles();
        writeCaptureFiles();
    }
    void onScenesEnded() override {
        NavigationSceneTest::onScenesEnded();
        // Restored after the base has done its part and while m_writable still exists; otherwise
        // later tests would go on using this fixture's directory.
        engine::FileUtils::getInstance().setWritablePath(m_previousWritable);
    }

    // --- files ---------------------------------------------------------------------------
    void writeAlbumFiles() {
        LayoutFile menu(242, 768);
        const char* names[] = {"home", "more"};
        for (int i = 0; i < 2; ++i) {
            // The buttons sit at y 597 and 427, each 150 high, which leaves a gap of 20 between
            // them.
            const uint32_t node = menu.node(0, 46, 597 - 170 * i, 150, 150);
            menu.builder().addProperty(node, "extTags", menu.builder().text(names[i]));
        }
        menu.writeTo(m_resources, CameraAlbumScene::kMenuFile);

        LayoutFile panel(240, 240);
        const uint32_t placeholder = panel.node(0, 10, 10, 220, 220);
        panel.builder().addProperty(placeholder, "extTags", panel.builder().text("placeholder"));
        panel.writeTo(m_resources, CameraAlbumScene::kPanelFile);

        for (int n = 1; n <= CameraAlbumScene::kCharacterCount; ++n) {
            char name[64];
            // The name comes from the scene's own format, so the file is where the scene looks for
            // it. Numbering starts at 1, and a name over 63 characters would be cut short.
            std::snprintf(name, sizeof(name), CameraAlbumScene::kFrameFormat, n);
            writeSolid(name, 44, 44, frameColour(n));
        }
        writeEffect(CameraAlbumScene::kMenuEffect, 0.4f);
    }

    void writeCaptureFiles() {
        LayoutFile bar(200, 768);
        bar.builder().addProperty(0, "anchorPoint", engine::LayoutPoint{0.5f, 0.5f});
        bar.writeTo(m_resources, CameraCaptureScene::kMenuBarFile);

        LayoutFile buttons(200, 768);
        engine::LayoutDocumentBuilder& b = buttons.builder();
        b.addProperty(0, "anchorPoint", engine::LayoutPoint{0.5f, 0.5f});
        // The items below are made children of this node, not of the root.
        const uint32_t menu = buttons.node(0, 0, 0, 200, 768, {}, "Menu");
        const char* items[][2] = {{"btn_close", "onClickCloseBtn"},
                                  {"btn_scale_up", "onClickScaleUpBtn"},
                                  {"btn_scale_down", "onClickScaleDownBtn"},
                                  {"btn_switch_face", "onClickChangeFaceBtn"},
                                  {"btn_capture", "onClickCaptureBtn"}};
        // The items land at y 640, 490, 340, 190 and 40; at 120 high they are 30 apart, so a tap
        // at one's centre cannot hit its neighbour.
        float y = 640;
        for (const auto& item : items) {
            const uint32_t node = buttons.node(menu, 40, y, 120, 120, {}, "MenuItem");
            // The tag button() searches for; the selector on the next line carries the handler's
            // name as an interned string.
            b.addProperty(node, "extTags", b.text(item[0]));
            b.addProperty(node, "selector", engine::LayoutSelector{b.intern(item[1])});
            y -= 150;
        }
        buttons.writeTo(m_resources, CameraCaptureScene::kCaptureMenuFile);

        for (int n = 1; n <= CameraAlbumScene::kCharacterCount; ++n) {
            char name[80];
            std::snprintf(name, sizeof(name), CameraCaptureScene::kCharacterFormat, n);
            // Unlike the album frames, the characters all share one colour, so a test can look for
            // kCharacterColour whichever character it started with.
            writeSolid(name, kCharacterSide, kCharacterSide, kCharacterColour);
        }
        writeSolid(CameraCaptureScene::kGuideFile, 64, 64, Rgb{255, 255, 255});
    }

    void writeSolid(const std::string& name, int w, int h, Rgb colour) {
        // PNG is lossless, so the fixture's colours reach the scenes exact; the tolerance in
        // pixelIs is for pictures that went through JPEG.
        m_resources.write(name, pngBytes(solid(w, h, colour)));
    }
    static engine::Image solid(int w, int h, Rgb colour) {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < w * h; ++i)
            pixels.insert(pixels.end(),
                          {static_cast<uint8_t>(colour.r), static_cast<uint8_t>(colour.g),
                           static_cast<uint8_t>(colour.b)});
        engine::Image image;
        // The false means no alpha, which matches the three bytes pushed per pixel. EXPECT is used
        // because ASSERT cannot return from a function that yields a value.
        EXPECT_TRUE(image.initWithPixels(w, h, false, std::move(pixels)));
        return image;
    }
    static std::string pngBytes(const engine::Image& image) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(image.encodePng(bytes));
        // Built from the byte range, so zero bytes inside the PNG do not end the string early.
        return std::string(bytes.begin(), bytes.end());
    }
    // A photo of w x h in three upright stripes, red, green and blue from the left, written
    // as a file of the test's own; its full path.
    std::string writePhoto(const std::string& name, int w, int h) {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Integer division picks the stripe: with w = 200, x 0 to 66 gives 0, 67 to 133
                // gives 1 and 134 to 199 gives 2.
                const int stripe = 3 * x / w;
                pixels.insert(pixels.end(), {static_cast<uint8_t>(stripe == 0 ? 255 : 0),
                                             static_cast<uint8_t>(stripe == 1 ? 255 : 0),
                                             static_cast<uint8_t>(stripe == 2 ? 255 : 0)});
            }
        engine::Image image;
        EXPECT_TRUE(image.initWithPixels(w, h, false, std::move(pixels)));
        // Kept apart from m_writable, so the input photo does not mix with what is written there.
        m_photos.write(name, pngBytes(image));
        return m_photos / name;
    }
    static engine::Image readImage(const std::string& path) {
        engine::Image image;
        EXPECT_TRUE(image.initWithFile(path)) << path;
        return image;
    }

    // --- scenes --------------------------------------------------------------------------
    // Runs `scene` (or puts it in place of the running one) with its entry finished.
    template <typename T>
    T* runScene(T* scene) {
        // Records the failure and hands null back, so a caller that goes on to use the scene must
        // check it.
        EXPECT_TRUE(scene);
        if (!scene)
            return nullptr;
        enterScene(scene);
        runFrames(2);
        return scene;
    }
    CameraCaptureScene* startCapture(int character = 7) {
        // The character needs a picture from writeCaptureFiles, which writes numbers 1 to
        // kCharacterCount.
        return runScene(CameraCaptureScene::create(character));
    }
    template <typename T>
    T* running() const {
        // Null when the running scene is of another type, so one call both asks which scene runs
        // and fetches it.
        return dynamic_cast<T*>(director()->getRunningScene());
    }

    static engine::MenuItem* button(CameraCaptureScene* scene, const char* tag) {
        // Null both when no child has the tag and when the one found is not a MenuItem; press()
        // turns that into a failure.
        return dynamic_cast<engine::MenuItem*>(
            LumoUtil::findFirstChildByTag(scene->getCaptureMenu(), std::string(tag), false));
    }
    static Vec2 centreOf(engine::Node* node) {
        const Size size = node->getContentSize();
        // The centre is taken in the node's own space and then converted, so the node's place
        // under its parents is accounted for.
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    void press(CameraCaptureScene* scene, const char* tag) {
        engine::MenuItem* item = button(scene, tag);
        ASSERT_TRUE(item) << tag;
        tap(centreOf(item));
    }
    // Drags from `from` by `by` design points in four moves.
    void drag(Vec2 from, Vec2 by, int id = 3) {
        touchBegin(id, designToView(from));
        // A drag by (100, 0) moves to 25, 50, 75 and 100; the last move already reaches the end
        // point, and the touch is lifted there. The same id throughout makes it one finger.
        for (int step = 1; step <= 4; ++step)
            touchMove(id, designToView(Vec2(from.x + by.x * step / 4, from.y + by.y * step / 4)));
        touchEnd(id, designToView(Vec2(from.x + by.x, from.y + by.y)));
    }

    // --- the host ------------------------------------------------------------------------
    static void hostState(int state) {
        ASSERT_TRUE(fireVoid(kCameraProxy, "nativeNotifyOnCameraProxyState", "(I)V",
                             {CallbackArg::integer(state)}));
    }
    static void hostCaptured(bool success, const std::string& path) {
        // The arguments must keep the order and types of the signature: string, boolean, string.
        // The first string is sent empty.
        ASSERT_TRUE(fireVoid(
            kCameraProxy, "nativeNotifyOnCameraProxyCaptureComplete",
            "(Ljava/lang/String;ZLjava/lang/String;)V",
            {CallbackArg::string(""), CallbackArg::boolean(success), CallbackArg::string(path)}));
    }
    static void hostAlbumResult(const std::string& path, int result) {
        ASSERT_TRUE(fireVoid(kCameraProxy, "nativeNotifyOnCameraProxyRegisterPhotoAlbumComplete",
                             "(Ljava/lang/String;I)V",
                             {CallbackArg::string(path), CallbackArg::integer(result)}));
    }
    static void hostAnswersPermission(int code, bool granted) {
        // The code has to be the one the request was made with, such as kStoragePermissionCode;
        // the last flag is sent as false.
        ASSERT_TRUE(fireVoid(kPermissionProxy, "nativeOnRequestPermissionResult", "(IZZ)V",
                             {CallbackArg::integer(code), CallbackArg::boolean(granted),
                              CallbackArg::boolean(false)}));
    }

    // Runs frames until the scene reaches `stage`; the workers run in
    // real time, so frames are given a moment each.
    bool runUntilStage(CameraCaptureScene* scene, CameraCaptureScene::Stage stage) {
        // The stage is checked before each frame, so one already reached costs no frames, while
        // one entered and left within a single frame goes unseen. The sleeps give the workers at
        // least three real seconds before giving up.
        for (int i = 0; i < 3000; ++i) {
            if (scene->getStage() == stage)
                return true;
            runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The loop's last frame has not been checked yet, so its result is read here.
        return scene->getStage() == stage;
    }
    // From the capture button to the storage question: the flash state, the photo, the
    // thumbnail.
    void captureUpToStorage(CameraCaptureScene* scene, const std::string& photo) {
        press(scene, "btn_capture");
        hostState(kCameraProxyStateCapturing);
        // The photo file must exist by now, and the press must come first, as it puts the scene
        // into waiting for a photo.
        hostCaptured(true, photo);
        // A failed ASSERT leaves only this helper; captureAndSave would still carry on with its
        // next steps.
        ASSERT_TRUE(runUntilStage(scene, CameraCaptureScene::Stage::AskingStorage));
    }
    // The whole capture with the storage granted, until the merged photo is handed to the
    // album; the merged file's path.
    std::string captureAndSave(CameraCaptureScene* scene, const std::string& photo) {
        captureUpToStorage(scene, photo);
        // The granted answer moves the stage on to writing the merged photo, so the wait below
        // ends only when that work is over.
        hostAnswersPermission(CameraCaptureScene::kStoragePermissionCode, true);
        EXPECT_TRUE(runUntilStage(scene, CameraCaptureScene::Stage::Idle));
        return scene->getMergedPath();
    }

    // The opening bracket in the prefix keeps out methods whose names merely begin the same way.
    static Calls dialogs() { return callsStartingWith("ZelGameMsgBox.showMsgBox("); }

    // Both directories are members, so they exist before SetUp runs and last until the fixture is
    // destroyed, after TearDown.
    platform_test::TempDirectory m_writable;
    platform_test::TempDirectory m_photos;
    std::string m_previousWritable;
};

} // namespace camera_test
