// The fixture of the navigation scene tests: the app's scene fixture (tests/support/
// HostedSceneTest.h; design 1024 x 768 unless a test sets another) with the popup stack and the
// process-wide flags of the scenes back at their start values, and helpers for the small
// layout files and pictures each test writes (only the tags, names and timelines the scenes
// rely on).
#pragma once

#include "data/DataManager.h"
#include "engine/image/Image.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/scene/Director.h"
#include "engine/testing/SceneTest.h"
#include "framework/LumoLocalizedString.h"
#include "framework/LumoUtil.h"
#include "scenes/AlbumScene.h"
#include "scenes/LocalUtil.h"
#include "scenes/MainScene.h"
#include "tests/data/support/DataTestFixture.h"
#include "tests/framework/SceneTestSupport.h"
#include "tests/host/support/HostTestJvm.h"
#include "tests/support/HostedSceneTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scenes_test {

namespace scripted = hosttest::scripted;
using Calls = std::vector<std::string>;
using engine::Size;
using engine::Vec2;
using scene_test::LayoutFile;

class NavigationSceneTest : public testing_support::HostedSceneTest {
protected:
    void SetUp() override {
        HostedSceneTest::SetUp();
        dm->setNotices(&notices);
        LocalUtil::discardAllPopups();
        AlbumScene::askMobileData = true;
        MainScene::g_exiting = false;
    }
    void onScenesEnded() override { LocalUtil::discardAllPopups(); }

    // Switches the design resolution (a screen of another shape) before a scene is made.
    void setDesign(float width, float height) {
        director()->getOpenGLView()->setDesignResolutionSize(width, height,
                                                             engine::ResolutionPolicy::ExactFit);
    }
    // Runs `scene` as the first scene and the frame that finishes its entry.
    void run(engine::Scene* scene) {
        director()->runWithScene(scene);
        runFrames(1);
    }
    void tap(Vec2 design, int id = 1) {
        touchBegin(id, designToView(design));
        touchEnd(id, designToView(design));
    }
    // Debug lines logged under `tag`.
    std::vector<std::string> logged(const std::string& tag) const {
        std::vector<std::string> found;
        for (const auto& line : m_log.lines())
            if (line.tag == tag)
                found.push_back(line.text);
        return found;
    }
    bool loggedLine(const std::string& tag, const std::string& text) const {
        for (const std::string& line : logged(tag))
            if (line == text)
                return true;
        return false;
    }

    // A layout file whose root is a plain node of `w` x `h` points with one auto-play timeline
    // of `seconds` (the bursts and button effects).
    void writeEffect(const std::string& name, float seconds) {
        LayoutFile file(10, 10);
        engine::LayoutDocumentBuilder& b = file.builder();
        const uint32_t timeline = b.addTimeline("burst", seconds);
        b.addKeyframe(timeline, b.addTrack(timeline, 0, "rotation", engine::PropertyType::Float),
                      scene_test::key(0, 0.0f));
        b.setAutoPlayTimeline(static_cast<int32_t>(timeline));
        file.writeTo(m_resources, name);
    }

    // A plain white PNG picture of w x h pixels as the resource `name`.
    void writePicture(const std::string& name, int w, int h) {
        engine::Image image;
        std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4), 255);
        ASSERT_TRUE(image.initWithPixels(w, h, true, std::move(pixels)));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(image.encodePng(bytes));
        m_resources.write(name, std::string(bytes.begin(), bytes.end()));
    }

    datatest::RecordingNotices notices;
};

} // namespace scenes_test
