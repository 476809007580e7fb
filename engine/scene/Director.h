// Director: runs the scene stack and the frame.
//
// One per process (getInstance()). It owns the view (frame and design sizes), the scheduler
// and the action manager, and drives each frame: timers, actions, the texture cache's finished
// background loads, the pending scene change, drawing, and the autorelease pool. The host
// calls mainLoop() once per frame on the render thread.
//
// Time: in real time the frame's dt is measured; in virtual time (tests, headless runs) every
// frame advances exactly the animation interval (1/60 s by default) and moves the process
// clock by the same amount.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"

#include <chrono>
#include <functional>
#include <memory>

namespace engine {

class ActionManager;
class Scheduler;

class Director {
public:
    static Director* getInstance();

    // --- scene stack ---
    void runWithScene(Scene* scene);
    // The change happens at the start of the next frame. With clean-up on replace (the
    // default), the replaced scene gets cleanup() after its exit.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    // Ends the run: exits and cleans up every scene on the stack. The host ends the app when
    // it sees hasEnded() after a frame (on a phone the activity finishes).
    void end();
    // True once end() ran (also through popping the last scene) until a scene runs again.
    bool hasEnded() const { return m_ended; }
    Scene* getRunningScene() const { return m_runningScene.get(); }
    // The scene that becomes the running scene at the next frame, if any.
    Scene* getNextScene() const { return m_nextScene.get(); }
    size_t getSceneCount() const { return m_sceneStack.size(); }
    bool isSendCleanupToScene() const { return m_sendCleanupToScene; }
    void setSendCleanupToScene(bool cleanup) { m_sendCleanupToScene = cleanup; }

    // --- the frame ---
    void mainLoop();
    // Draws the running scene into the current target (used by snapshots too).
    void drawScene();
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return !m_stopped; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }
    void setVirtualTime(bool enabled) { m_virtualTime = enabled; }
    bool isVirtualTime() const { return m_virtualTime; }
    // Frames drawn since the process started.
    unsigned long getTotalFrames() const { return m_totalFrames; }
    float getDeltaTime() const { return m_deltaTime; }
    void setClearColor(Color4F color) { m_clearColor = color; }
    // Drawn every frame after the clear and before the running scene, with the design-point
    // projection in place; it may change projection and viewport (the director sets them again
    // afterwards). The host's video picture lies here, under the scene, whose empty areas are
    // transparent.
    void setUnderlay(std::function<void()> underlay) { m_underlay = std::move(underlay); }

    // --- view ---
    GLView* getOpenGLView() { return &m_view; }
    // The design size (the world in points).
    Size getWinSize() const { return m_view.getDesignResolutionSize(); }
    Size getWinSizeInPixels() const { return m_view.getFrameSize(); }
    Size getVisibleSize() const { return m_view.getVisibleSize(); }
    Vec2 getVisibleOrigin() const { return m_view.getVisibleOrigin(); }
    Vec2 convertToGL(const Vec2& viewPixels) const { return m_view.viewToDesign(viewPixels); }
    // The scale from points to pixels of the resources in use.
    float getContentScaleFactor() const { return m_contentScaleFactor; }
    void setContentScaleFactor(float scale) { m_contentScaleFactor = scale; }
    // Sets the 2D projection and viewport for the current design resolution.
    void setProjection2D();

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }

    // Forgets every scene and resets timers and actions (between tests).
    void reset();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

private:
    Director();
    ~Director();
    void setNextScene();
    float computeDeltaTime();

    GLView m_view;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    RefVector<Scene> m_sceneStack;
    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    bool m_sendCleanupToScene = true;
    bool m_popping = false; // the pending scene change is a pop: the running scene goes
    bool m_stopped = false;
    bool m_ended = false;
    bool m_virtualTime = false;
    double m_animationInterval = 1.0 / 60;
    float m_deltaTime = 0;
    float m_contentScaleFactor = 1;
    unsigned long m_totalFrames = 0;
    Color4F m_clearColor{0, 0, 0, 1};
    std::function<void()> m_underlay;
    std::chrono::steady_clock::time_point m_lastFrame;
    bool m_hasLastFrame = false;
};

} // namespace engine
