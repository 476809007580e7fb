// The director half of the headless test harness.
//
// SceneTest extends GLTest: each test gets a headless surface, a director whose frame is the
// surface and whose design resolution the test chooses, virtual time (every frame exactly
// 1/60 s, the process clock a VirtualClock that moves with the frames) and a clean slate
// (no scenes, no touch or keypad delegates) before and after the test.
//
//   class MySceneTest : public engine::testkit::SceneTest {};
//   TEST_F(MySceneTest, Fades) { director()->runWithScene(scene); runFrames(18); ... }
#pragma once

#include "engine/platform/Clock.h"
#include "engine/scene/Director.h"
#include "engine/testing/GLTestHarness.h"

namespace engine::testkit {

class SceneTest : public GLTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The design resolution and policy; the default is the frame itself.
    virtual Size designSize() const {
        return Size(static_cast<float>(surfaceWidth()), static_cast<float>(surfaceHeight()));
    }
    virtual ResolutionPolicy resolutionPolicy() const { return ResolutionPolicy::ExactFit; }

    Director* director() const { return Director::getInstance(); }
    VirtualClock& clock() { return m_clock; }
    // Makes `scene` the running one: the director's first scene, or in place of the running one.
    void enterScene(Scene* scene) {
        if (director()->getRunningScene())
            director()->replaceScene(scene);
        else
            director()->runWithScene(scene);
    }
    // Runs `count` frames of the director's main loop.
    void runFrames(int count);
    // Runs frames until `condition` holds, at most `maxFrames`; whether it held.
    template <typename Condition>
    bool runFramesUntil(Condition condition, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition())
                return true;
            runFrames(1);
        }
        return condition();
    }

    // Touches in view pixels (y down, origin top-left), as a host reports them.
    void touchBegin(int id, Vec2 viewPixels);
    void touchMove(int id, Vec2 viewPixels);
    void touchEnd(int id, Vec2 viewPixels);
    void touchCancel(int id, Vec2 viewPixels);
    // Design points (y up) to the view pixels a host would report for them.
    Vec2 designToView(Vec2 designPoint) const;

private:
    void resetEngineState();

    VirtualClock m_clock;
    Clock* m_previousClock = nullptr;
};

} // namespace engine::testkit
