// Shared pieces of the drawable-node tests: a fixture that gives each test a headless surface
// and its own autorelease pool (drained before the surface goes), and a test texture whose four
// quadrants have four colours, so placement, rotation and flips can be read off pixels.
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/testing/GLTestHarness.h"

#include <optional>
#include <vector>

namespace draw_test {

constexpr engine::Color4B kRed{255, 0, 0, 255};
constexpr engine::Color4B kGreen{0, 255, 0, 255};
constexpr engine::Color4B kBlue{0, 0, 255, 255};
constexpr engine::Color4B kWhite{255, 255, 255, 255};
constexpr engine::Color4B kGrey{128, 128, 128, 255};
constexpr engine::Color4B kClear{0, 0, 0, 0};

// A texture of width × height pixels (rows top to bottom), nearest filtering.
inline engine::RefPtr<engine::Texture2D> makeTexture(int width, int height,
                                                     const std::vector<engine::Color4B>& rows) {
    std::vector<uint8_t> bytes;
    for (const engine::Color4B& c : rows) {
        bytes.push_back(c.r);
        bytes.push_back(c.g);
        bytes.push_back(c.b);
        bytes.push_back(c.a);
    }
    auto texture = engine::makeRef<engine::Texture2D>();
    if (!texture->initWithRgbaPixels(bytes.data(), width, height, true))
        return nullptr;
    texture->setAliasTexParameters();
    return texture;
}

// 2 × 2 pixels: top-left red, top-right green, bottom-left blue, bottom-right white.
inline engine::RefPtr<engine::Texture2D> makeQuadrantTexture() {
    return makeTexture(2, 2, {kRed, kGreen, kBlue, kWhite});
}

class DrawTest : public engine::testkit::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_pool.emplace();
    }
    void TearDown() override {
        engine::Renderer::getInstance().flush();
        m_pool.reset(); // releases what the test created while the context is still current
        GLTest::TearDown();
    }

private:
    std::optional<engine::ScopedAutoreleasePool> m_pool;
};

} // namespace draw_test
