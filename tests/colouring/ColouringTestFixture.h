// The fixture of the colouring scene tests: the app's scene fixture (tests/support/
// HostedSceneTest.h) on a surface of one view pixel per design point, so that canvas
// coordinates survive the trip through the touch dispatcher exactly. The layouts are the
// build's own (the resource folder is a search path); the pictures the scenes show are small
// fixtures written here: a line-art sketch, a reference colouring with a red left half and a
// blue right half, a warm paper, an opaque round stamp and a tool picture for every tool of
// the settings. The host's clock answers what the test sets (setNow).
#pragma once

#include "colouring/GameDrawScene.h"
#include "colouring/GameDrawSettingManager.h"
#include "engine/image/Image.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "host/ZelGameProperty.h"
#include "tests/resources/BuiltResources.h"
#include "tests/support/HostedSceneTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace colouring_test {

namespace scripted = hosttest::scripted;
using engine::Color3B;
using engine::Vec2;

inline constexpr Color3B kPaper{250, 244, 230};
inline constexpr Color3B kLeftColour{255, 0, 0};  // the reference colouring's left half
inline constexpr Color3B kRightColour{0, 0, 255}; // and its right half

// RGBA pixels of a w x h picture made by `colour(x, y)` (y from the top).
template <typename ColourAt>
std::string pngOf(int w, int h, ColourAt colour) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const engine::Color4B c = colour(x, y);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    engine::Image image;
    EXPECT_TRUE(image.initWithPixels(w, h, true, std::move(pixels)));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(image.encodePng(bytes));
    return std::string(bytes.begin(), bytes.end());
}

// The pixel of a premultiplied picture read back upright, at (x, y) with y up, un-premultiplied.
inline engine::Color4B straightPixel(const engine::Image& image, int x, int y) {
    const int row = image.height() - 1 - y;
    const uint8_t* p = image.pixels().data() + (static_cast<size_t>(row) * image.width() + x) * 4;
    const auto straight = [&](uint8_t c) {
        return p[3] == 0 ? uint8_t{0} : static_cast<uint8_t>((c * 255 + p[3] / 2) / p[3]);
    };
    return engine::Color4B{straight(p[0]), straight(p[1]), straight(p[2]), p[3]};
}

class ColouringTest : public testing_support::HostedSceneTest {
protected:
    int surfaceWidth() const override { return 1366; }
    int surfaceHeight() const override { return 768; }
    engine::Size designSize() const override { return engine::Size(1366, 768); }

    void SetUp() override {
        HostedSceneTest::SetUp();
        setNow(1000.0);
        engine::FileUtils::getInstance().setSearchPaths(
            {m_resources.fullPath(""), resources_test::resourceFolder()});
        writePictures();
        audio = engine::AudioEngine::getInstance().getRecordingBackend();
        ASSERT_NE(audio, nullptr);
        audio->clearCalls();
    }

    void setNow(double seconds) {
        now = seconds;
        scripted::answerDouble("timeFrom1970", seconds);
    }
    // Runs frames with the host's clock moving along with them.
    void runFramesWithClock(int frames) {
        for (int i = 0; i < frames; ++i) {
            setNow(now + 1.0 / 60.0);
            runFrames(1);
        }
    }
    void setDesign(float width, float height) {
        director()->getOpenGLView()->setDesignResolutionSize(width, height,
                                                             engine::ResolutionPolicy::ExactFit);
    }

    void writePictures() {
        const auto sketch = pngOf(860, 600, [](int x, int y) {
            const bool line = (x >= 428 && x < 432) || (y >= 298 && y < 302);
            return line ? engine::Color4B{20, 20, 20, 255} : engine::Color4B{0, 0, 0, 0};
        });
        const auto colour = pngOf(860, 600, [](int x, int) {
            const Color3B c = x < 430 ? kLeftColour : kRightColour;
            return engine::Color4B{c.r, c.g, c.b, 255};
        });
        for (int picture = 1; picture <= 10; ++picture) {
            m_resources.write("game/img/sketch/" + std::to_string(picture) + ".png", sketch);
            m_resources.write("game/img/color/" + std::to_string(picture) + ".png", colour);
        }
        m_resources.write("game/img/canvas_draw.png", pngOf(860, 600, [](int, int) {
                              return engine::Color4B{kPaper.r, kPaper.g, kPaper.b, 255};
                          }));
        m_resources.write(
            "game/img/crayon.png", pngOf(32, 32, [](int x, int y) {
                const float dx = x + 0.5f - 16, dy = y + 0.5f - 16;
                const bool inside = dx * dx + dy * dy <= 15.0f * 15.0f;
                return inside ? engine::Color4B{255, 255, 255, 255} : engine::Color4B{0, 0, 0, 0};
            }));
        const auto tool = pngOf(180, 64, [](int, int) {
            return engine::Color4B{120, 120, 120, 255};
        });
        for (const auto& menu : GameDrawSettingManager::builtInSettings())
            for (const std::string& image : menu.toolImages)
                m_resources.write(image, tool);
    }

    // A colouring scene of picture `index` + 1, running with its entry finished.
    GameDrawScene* startDrawing(int index = 0) {
        ZelGameProperty::setInt(GameDrawScene::kPictureKey, index);
        GameDrawScene* scene = GameDrawScene::create();
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return nullptr;
        enterScene(scene);
        runFramesWithClock(2);
        return scene;
    }

    // Canvas coordinates of `scene` to the view pixels a host reports.
    Vec2 viewOf(GameDrawScene* scene, Vec2 canvasPoint) const {
        return designToView(scene->getDrawNode()->convertToWorldSpace(canvasPoint));
    }

    // The canvas pixel at canvas coordinates (x, y) (y up), straight RGB and alpha.
    static engine::Color4B canvasPixel(GameDrawScene* scene, int x, int y) {
        engine::Image image;
        EXPECT_TRUE(scene->getCanvasTexture()->readImage(image));
        return straightPixel(image, x, y);
    }

    // The stamps queued, in order, each as its position.
    static std::vector<Vec2> queuedStamps(GameDrawScene* scene) {
        std::vector<Vec2> stamps;
        for (const GameDrawScene::PendingDrawInfo& segment : scene->getPendingDraws())
            for (int i = 0; i < segment.count; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(segment.count);
                stamps.emplace_back(segment.from.x + (segment.to.x - segment.from.x) * t,
                                    segment.from.y + (segment.to.y - segment.from.y) * t);
            }
        return stamps;
    }

    // The effects played since the last clearCalls(), by path.
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> played;
        for (const engine::AudioCall& call : audio->calls())
            if (call.operation == "playEffect")
                played.push_back(call.path);
        return played;
    }

    static void backKey() { engine::KeypadDispatcher::getInstance().dispatchBackKey(); }

    double now = 0;
    engine::RecordingAudioBackend* audio = nullptr;
};

} // namespace colouring_test
