/*
 * Keeps a stack of scenes and steps the game one frame at a time. Stack calls such as pushScene()
 * and popScene() change the stack at once but only note the target in m_nextScene; mainLoop()
 * hands over to it through setNextScene() after timers, actions and texture callbacks have run and
 * before drawing. A request made by a timer therefore shows in the same frame. Popping the last
 * scene is the exception: it goes straight to end(), which exits the running scene on the spot.
 */
#include "engine/scene/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/Scheduler.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/Clock.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/TransitionScene.h"

#include <algorithm>

namespace engine {

// The instance is allocated and never deleted, so no destructor runs at process exit and pointers
// to it stay valid during static destruction.
Director* Director::getInstance() {
    static Director* const s_director = new Director(); // lives as long as the process
    return s_director;
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()) {
    setViewToDesignConversion([this](Vec2 viewPixels) { return m_view.viewToDesign(viewPixels); });
}

// Defined here, where Scheduler and ActionManager are complete types; the header only
// forward-declares them, and unique_ptr needs the full type to delete.
Director::~Director() = default;

// --- scene stack ---------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    ENGINE_FAIL_IF(!scene, , "runWithScene: the scene is null (did its create() fail?)");
    ENGINE_FAIL_IF(m_runningScene, , "runWithScene: a scene is already running; use replaceScene");
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    ENGINE_FAIL_IF(!scene, , "replaceScene: the scene is null (did its create() fail?)");
    if (m_sceneStack.empty()) {
        pushScene(scene);
        return;
    }
    m_sceneStack.raw().back() = scene;
    m_nextScene = scene;
}

void Director::pushScene(Scene* scene) {
    ENGINE_FAIL_IF(!scene, , "pushScene: the scene is null (did its create() fail?)");
    m_ended = false;
    m_sceneStack.pushBack(scene);
    m_nextScene = scene;
}

void Director::popScene() {
    ENGINE_FAIL_IF(!m_runningScene, , "popScene: no scene is running");
    m_sceneStack.erase(m_sceneStack.size() - 1);
    if (m_sceneStack.empty()) {
        end();
        return;
    }
    // Forces the clean-up in setNextScene() even if the popped scene still sits lower in the
    // stack, where the contains() test alone would spare it.
    m_popping = true;
    m_nextScene = m_sceneStack.back();
}

void Director::popToRootScene() {
    while (m_sceneStack.size() > 1) {
        Scene* top = m_sceneStack.back();
        // The running scene is only taken off the stack here; its exit is left to setNextScene(),
        // so that it does not get the exit calls twice.
        if (top != m_runningScene.get()) {
            top->onExitTransitionDidStart();
            top->onExit();
            top->cleanup();
        }
        m_sceneStack.erase(m_sceneStack.size() - 1);
    }
    if (!m_sceneStack.empty() && m_sceneStack.back() != m_runningScene.get()) {
        m_popping = true;
        m_nextScene = m_sceneStack.back();
    }
}

void Director::end() {
    if (m_runningScene) {
        m_runningScene->onExitTransitionDidStart();
        m_runningScene->onExit();
        m_runningScene->cleanup();
    }
    m_runningScene.reset();
    m_nextScene.reset();
    m_sceneStack.clear();
    m_ended = true;
}

// Whether the outgoing scene is cleaned up follows from the stack: a push leaves it there, so it
// is kept, while a replace has overwritten its slot, so it is cleaned up. When the outgoing scene
// is a transition, the incoming one gets no enter calls here.
void Director::setNextScene() {
    const bool runningIsTransition = dynamic_cast<TransitionScene*>(m_runningScene.get());
    const bool nextIsTransition = dynamic_cast<TransitionScene*>(m_nextScene.get());
    // A transition takes care of the outgoing scene itself.
    if (!nextIsTransition && m_runningScene) {
        m_runningScene->onExitTransitionDidStart();
        m_runningScene->onExit();
        // A replaced or popped scene is cleaned up; one covered by a push stays as it is.
        if (m_sendCleanupToScene && (m_popping || !m_sceneStack.contains(m_runningScene.get())))
            m_runningScene->cleanup();
    }
    m_popping = false;
    m_runningScene = m_nextScene;
    // Cleared before the enter calls, so a scene change requested from inside onEnter() survives
    // and is made in the next frame.
    m_nextScene.reset();
    if (!runningIsTransition && m_runningScene) {
        m_runningScene->onEnter();
        m_runningScene->onEnterTransitionDidFinish();
    }
}

// --- the frame -----------------------------------------------------------------------------

float Director::computeDeltaTime() {
    if (m_virtualTime) {
        if (auto* clock = dynamic_cast<VirtualClock*>(&Clock::current()))
            clock->advance(m_animationInterval);
        return static_cast<float>(m_animationInterval);
    }
    const auto now = std::chrono::steady_clock::now();
    // With no earlier frame to measure from, the first step is one animation interval. After a 3 s
    // stall the clamp below returns 0.2.
    float dt = m_hasLastFrame ? std::chrono::duration<float>(now - m_lastFrame).count()
                              : static_cast<float>(m_animationInterval);
    m_lastFrame = now;
    m_hasLastFrame = true;
    // A long stall (debugger, a blocked frame) must not make every animation jump to its end.
    return std::clamp(dt, 0.0f, 0.2f);
}

void Director::mainLoop() {
    if (!m_stopped) {
        m_deltaTime = computeDeltaTime();
        m_scheduler->update(m_deltaTime);
        // Actions follow the scheduler's time scale like every timer does.
        m_actionManager->update(m_deltaTime * m_scheduler->getTimeScale());
        // Pictures decoded in the background reach their callers after the timers, so that
        // work a callback schedules starts at the next frame.
        TextureCache::getInstance().processAsyncResults();
        // Checked after everything that can request a change, and before drawing, so the new scene
        // is the one drawn.
        if (m_nextScene)
            setNextScene();
        drawScene();
        ++m_totalFrames;
    }
    // Drained even while stopped, since the host keeps calling and autoreleased objects would
    // otherwise pile up.
    AutoreleasePool::current().drain();
}

void Director::drawScene() {
    Renderer& renderer = Renderer::getInstance();
    renderer.resetStats();
    setProjection2D();
    renderer.clear(m_clearColor);
    if (m_underlay) {
        m_underlay();
        // Submits what the underlay queued while its own projection and viewport still apply.
        renderer.flush();
        setProjection2D();
    }
    renderer.loadMatrix(AffineTransform::identity());
    if (m_runningScene)
        m_runningScene->visit();
    renderer.flush();
}

void Director::setProjection2D() {
    Renderer& renderer = Renderer::getInstance();
    const Rect& viewport = m_view.getViewPortRect();
    renderer.setViewport(static_cast<int>(viewport.origin.x), static_cast<int>(viewport.origin.y),
                         static_cast<int>(viewport.size.width),
                         static_cast<int>(viewport.size.height));
    const Size design = m_view.getDesignResolutionSize();
    renderer.setProjection(Renderer::orthographic(design.width, design.height));
}

void Director::stopAnimation() {
    m_stopped = true;
}

void Director::startAnimation() {
    m_stopped = false;
    m_hasLastFrame = false; // the time spent stopped is not a frame
}

void Director::setAnimationInterval(double seconds) {
    // Zero and negative values are ignored and the previous interval stays.
    if (seconds > 0)
        m_animationInterval = seconds;
}

// Virtual time, the animation interval, the clear colour and the content scale are kept.
// hasEnded() stays true afterwards until a scene is pushed.
void Director::reset() {
    end();
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleAll();
    m_stopped = false;
    m_hasLastFrame = false;
    m_sendCleanupToScene = true;
    m_underlay = nullptr;
    m_totalFrames = 0;
    // Comes last so that objects autoreleased during the exit calls above are released too.
    AutoreleasePool::current().drain();
}

} // namespace engine
