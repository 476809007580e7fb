// The fixture of the save and ending tests: the colouring fixture, plus a writable folder of the
// test's own, the English texts of the build, a 700 x 520 border fixture (a green frame 40
// units wide around a transparent window), the host's local time pinned, the permission
// requests taken by the host, and helpers that press the save button through the touch
// dispatcher and answer as the host would.
#pragma once

#include "colouring/GameDrawScene.h"
#include "engine/platform/FileUtils.h"
#include "framework/LumoLocalizedString.h"
#include "framework/LumoUtil.h"
#include "tests/colouring/ColouringTestFixture.h"
#include "tests/engine/platform/TempDirectory.h"

#include <chrono>
#include <string>
#include <thread>

namespace colouring_test {

inline constexpr engine::Color4B kBorderFrame{0, 160, 0, 255};
inline constexpr int kBorderWidth = 700;
inline constexpr int kBorderHeight = 520;
inline constexpr const char* kHostTime = "20270102093000";

class GameDrawSaveTest : public ColouringTest {
protected:
    void SetUp() override {
        ColouringTest::SetUp();
        engine::FileUtils::getInstance().setWritablePath(writable.path());
        LumoLocalizedString::sharedInstance()->loadXml("strings/strings.xml", "");
        m_resources.write(GameDrawScene::kBorderPicture,
                          pngOf(kBorderWidth, kBorderHeight, [](int x, int y) {
                              const bool frame = x < 40 || x >= kBorderWidth - 40 || y < 40 ||
                                                 y >= kBorderHeight - 40;
                              return frame ? kBorderFrame : engine::Color4B{0, 0, 0, 0};
                          }));
        GameDrawScene::saveRequestCount = 0;
        GameDrawScene::deniedMessageCount = 0;
        scripted::answerBool("requestPermission", true);
        scripted::answerString("getLocalTimeWithDelta", kHostTime);
    }
    void TearDown() override {
        ColouringTest::TearDown();
        engine::FileUtils::getInstance().setWritablePath("");
    }

    std::string albumFolder() const { return writable / "Playroom"; }
    std::string savedFile(const std::string& name = kHostTime) const {
        return albumFolder() + "/" + name + ".png";
    }

    // Taps the top bar's save button.
    void pressSave(GameDrawScene* scene) {
        engine::Node* button = LumoUtil::findFirstChildByTag(scene->getTopBar(), "btnSave", false);
        ASSERT_NE(button, nullptr);
        const Vec2 centre =
            designToView(button->convertToWorldSpace(LumoUtil::getCenterOfContentSize(button)));
        touchBegin(7, centre);
        touchEnd(7, centre);
    }
    static void hostAnswersPermission(bool granted) {
        ASSERT_TRUE(hosttest::fireVoid(
            "org/playroom/host/common/PermissionProxy", "nativeOnRequestPermissionResult", "(IZZ)V",
            {hosttest::CallbackArg::integer(GameDrawScene::kSavePermissionCode),
             hosttest::CallbackArg::boolean(granted), hosttest::CallbackArg::boolean(false)}));
    }
    static void albumAnswers(const std::string& path, int result) {
        ASSERT_TRUE(hosttest::fireVoid(
            "org/playroom/host/common/CameraProxy",
            "nativeNotifyOnCameraProxyRegisterPhotoAlbumComplete", "(Ljava/lang/String;I)V",
            {hosttest::CallbackArg::string(path), hosttest::CallbackArg::integer(result)}));
    }

    static std::vector<std::string> registrations() {
        return callsStartingWith("CameraProxy.registerToPhotoAlbum(");
    }
    static std::vector<std::string> messages() {
        return callsStartingWith("ZelGameMsgBox.showMsgBox(");
    }
    static std::vector<std::string> events(const std::string& name) {
        return callsStartingWith("ZelGameWebLog.sendLog(\"" + name + "\"");
    }

    // Runs frames (virtual time, the host clock along) until `condition` holds, giving the save
    // worker real time between them; at most ten real seconds.
    template <typename Condition>
    bool runFramesUntilReal(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            runFramesWithClock(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Presses save, grants, and waits until the host is asked to register a file or a message
    // is shown; whether a registration was asked for.
    bool saveGranted(GameDrawScene* scene) {
        const size_t asked = registrations().size();
        const size_t shown = messages().size();
        pressSave(scene);
        hostAnswersPermission(true);
        runFramesUntilReal(
            [&] { return registrations().size() > asked || messages().size() > shown; });
        return registrations().size() > asked;
    }

    platform_test::TempDirectory writable;
};

} // namespace colouring_test
