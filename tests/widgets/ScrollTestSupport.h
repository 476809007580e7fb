// Shared pieces of the scrolling-widget tests: a 600 × 600 headless surface (one design point
// per pixel) with a director in virtual time, a running scene, and finger gestures in design
// points that go through the real touch dispatcher with controlled time between events.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/scene/Scene.h"
#include "engine/testing/SceneTest.h"

#include <vector>

namespace scroll_test {

class ScrollTest : public engine::testkit::SceneTest {
protected:
    int surfaceWidth() const override { return 600; }
    int surfaceHeight() const override { return 600; }

    void SetUp() override {
        SceneTest::SetUp();
        // 160 dpi at one pixel per point: the 7/160-inch threshold is 7 points.
        engine::Device::setDpi(160);
        m_scene = engine::Scene::create();
        director()->runWithScene(m_scene.get());
        runFrames(1);
    }
    void TearDown() override {
        m_scene = nullptr;
        engine::Device::setDpi(0);
        SceneTest::TearDown();
    }

    engine::Scene* scene() const { return m_scene.get(); }

    void down(int id, engine::Vec2 point) { touchBegin(id, designToView(point)); }
    void move(int id, engine::Vec2 point) { touchMove(id, designToView(point)); }
    void up(int id, engine::Vec2 point) { touchEnd(id, designToView(point)); }

    // Finger `id` goes down at `start`, then moves by each step in turn with `millis`
    // milliseconds before every move, and lifts where it stopped (no frames run in between).
    // Returns the last position.
    engine::Vec2 drag(int id, engine::Vec2 start, const std::vector<engine::Vec2>& steps,
                      double millis, bool lift = true) {
        down(id, start);
        engine::Vec2 point = start;
        for (const engine::Vec2& step : steps) {
            clock().advance(millis / 1000.0);
            point += step;
            move(id, point);
        }
        if (lift)
            up(id, point);
        return point;
    }

    size_t claims(int id) const { return engine::TouchDispatcher::getInstance().getClaimCount(id); }

private:
    engine::RefPtr<engine::Scene> m_scene;
};

} // namespace scroll_test
