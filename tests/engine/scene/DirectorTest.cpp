/*
 * Checks what the director does with scenes over time: the order in which they enter, exit, are
 * cleaned up and destroyed, how transitions and the end of a run behave, and how frames drive the
 * clock, timers and drawing. Logging scenes append their events to one global list, which the
 * tests compare with the exact sequence expected. Most scene changes are only requested by the
 * call and happen in the next frame, so the tests alternate director calls with frames(). Time is
 * virtual, one sixtieth of a second a frame, which keeps the timer checks exact.
 */
#include "engine/scene/Director.h"
#include "engine/actions/Scheduler.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/TransitionScene.h"
#include "engine/testing/SceneTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Director;
using engine::RefPtr;
using engine::Scene;

// Global rather than a fixture member, because scenes write to it from their destructors, which
// may run when the fixture is out of reach.
std::vector<std::string> g_events;

// A scene that logs its lifecycle and its destruction.
class LoggingScene : public Scene {
public:
    // The returned pointer is not owned by the caller. A test that needs the scene after handing
    // it to the director must hold a RefPtr, but doing so also delays the ".destroyed" event.
    static LoggingScene* create(const std::string& name) {
        auto* scene = new LoggingScene(name);
        scene->init();
        return static_cast<LoggingScene*>(scene->autorelease());
    }
    ~LoggingScene() override { g_events.push_back(m_name + ".destroyed"); }
    void onEnter() override {
        Scene::onEnter();
        g_events.push_back(m_name + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        g_events.push_back(m_name + ".entered");
    }
    // Logs before calling the base class, the reverse of onEnter(), so the event marks the start
    // of leaving and comes ahead of anything the base class sets off.
    void onExit() override {
        g_events.push_back(m_name + ".exit");
        Scene::onExit();
    }
    void cleanup() override {
        g_events.push_back(m_name + ".cleanup");
        Scene::cleanup();
    }

private:
    explicit LoggingScene(std::string name) : m_name(std::move(name)) {}
    std::string m_name;
};

// A transition that lets go of the outgoing scene at once, then finishes after its duration.
class DroppingTransition : public engine::TransitionScene {
public:
    static DroppingTransition* create(float duration, Scene* incoming) {
        auto* transition = new DroppingTransition();
        transition->initWithDuration(duration, incoming);
        return static_cast<DroppingTransition*>(transition->autorelease());
    }
    // The base class enters the incoming scene first, which is why "b.enter" comes before
    // "transition.enter" in the expected list. Dropping the outgoing scene then logs its exit,
    // cleanup and destruction within the same frame, long before finish() runs.
    void onEnter() override {
        TransitionScene::onEnter();
        g_events.push_back("transition.enter");
        dropOutgoingScene();
        scheduleOnce([this](float) { finish(); }, "finish", getDuration());
    }
};

class DirectorTest : public engine::testkit::SceneTest {
protected:
    // The pixel positions in the underlay test rely on this 64 by 36 surface; change them
    // together.
    int surfaceWidth() const override { return 64; }
    int surfaceHeight() const override { return 36; }
    void SetUp() override {
        SceneTest::SetUp();
        // Cleared after the base SetUp, so events from an earlier test's scenes, including late
        // destruction, do not reach this test's list.
        g_events.clear();
    }
    void frames(int count) { runFrames(count); }
};

TEST_F(DirectorTest, ReplaceTakesEffectAtTheNextFrameAndFreesTheOldScene) {
    Director* director = Director::getInstance();
    director->runWithScene(LoggingScene::create("a"));
    // runWithScene() only queues the scene; nothing is running until a frame has passed.
    EXPECT_EQ(director->getRunningScene(), nullptr);
    frames(1);
    director->replaceScene(LoggingScene::create("b"));
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.enter", "a.entered"}));
    frames(1);
    // The replaced scene is gone before the new one enters.
    const std::vector<std::string> expected = {"a.enter",     "a.entered", "a.exit",   "a.cleanup",
                                               "a.destroyed", "b.enter",   "b.entered"};
    EXPECT_EQ(g_events, expected);
}

// A covered scene gets "a.exit" but neither cleanup nor destruction, and the same object enters
// again after the pop. The popped scene goes through all three.
TEST_F(DirectorTest, PushKeepsTheCoveredSceneAndPopCleansUpTheTop) {
    Director* director = Director::getInstance();
    director->runWithScene(LoggingScene::create("a"));
    frames(1);
    director->pushScene(LoggingScene::create("b"));
    frames(1);
    EXPECT_EQ(director->getSceneCount(), 2u);
    director->popScene();
    frames(1);
    const std::vector<std::string> expected = {"a.enter",   "a.entered", "a.exit",    "b.enter",
                                               "b.entered", "b.exit",    "b.cleanup", "b.destroyed",
                                               "a.enter",   "a.entered"};
    EXPECT_EQ(g_events, expected);
    EXPECT_EQ(director->getSceneCount(), 1u);
}

// Popping the last scene ends the run (the host ends the app on hasEnded); a new scene clears it.
TEST_F(DirectorTest, PoppingTheLastSceneEndsTheRunUntilASceneRunsAgain) {
    Director* director = Director::getInstance();
    director->runWithScene(LoggingScene::create("a"));
    frames(1);
    director->pushScene(LoggingScene::create("b"));
    frames(1);
    director->popScene();
    frames(1);
    EXPECT_FALSE(director->hasEnded());
    // Popping the last scene acts at once, unlike the pop above it: there is no frame between this
    // call and the checks, yet the scene is already destroyed.
    director->popScene();
    EXPECT_TRUE(director->hasEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(g_events.back(), "a.destroyed");
    director->runWithScene(LoggingScene::create("c"));
    // The flag is cleared by the call itself, before the frame in which the new scene enters.
    EXPECT_FALSE(director->hasEnded());
    frames(1);
    EXPECT_EQ(g_events.back(), "c.entered");
}

TEST_F(DirectorTest, TransitionWithoutOutgoingSceneStillEndsInTheIncomingScene) {
    Director* director = Director::getInstance();
    director->runWithScene(LoggingScene::create("a"));
    frames(1);
    // Keeps the incoming scene alive so that its address can still be compared at the end.
    RefPtr<Scene> incoming = LoggingScene::create("b");
    director->replaceScene(DroppingTransition::create(0.3f, incoming));
    frames(1);
    // The outgoing scene is gone as soon as the transition let go of it.
    const std::vector<std::string> atStart = {"a.enter",          "a.entered", "b.enter",
                                              "transition.enter", "a.exit",    "a.cleanup",
                                              "a.destroyed"};
    EXPECT_EQ(g_events, atStart);
    frames(18); // 0.3 s at 60 frames a second: the timer fires, the change happens next frame
    frames(1);
    EXPECT_EQ(director->getRunningScene(), incoming.get());
    EXPECT_EQ(g_events.back(), "b.entered");
}

TEST_F(DirectorTest, VirtualTimeAdvancesTheClockOneIntervalPerFrame) {
    // The clock need not start at zero, so only the difference counts: 60 frames of 1/60 s make
    // 1.0 s, with the tolerance covering rounding in the sum.
    const double start = clock().now();
    Director::getInstance()->runWithScene(Scene::create());
    frames(60);
    EXPECT_NEAR(clock().now() - start, 1.0, 1e-9);
    EXPECT_FLOAT_EQ(Director::getInstance()->getDeltaTime(), 1.0f / 60);
}

TEST_F(DirectorTest, StoppedAnimationRunsNoTimers) {
    Director* director = Director::getInstance();
    RefPtr<Scene> scene = Scene::create();
    director->runWithScene(scene);
    frames(1);
    int calls = 0;
    scene->schedule([&calls](float) { ++calls; }, "tick");
    director->stopAnimation();
    frames(5);
    EXPECT_EQ(calls, 0);
    director->startAnimation();
    frames(2);
    // One call for each frame after the restart; the five stopped frames are not made up for.
    EXPECT_EQ(calls, 2);
}

TEST_F(DirectorTest, UnderlayIsDrawnUnderTheScene) {
    Director* director = Director::getInstance();
    // With a transparent clear colour, red in the result can only come from the underlay.
    director->setClearColor({0, 0, 0, 0});
    director->setUnderlay([] {
        const engine::Size win = Director::getInstance()->getWinSize();
        engine::Renderer::getInstance().drawSolidRect(engine::Rect(0, 0, win.width, win.height),
                                                      {255, 0, 0, 255},
                                                      engine::BlendFunc::alphaPremultiplied());
    });
    RefPtr<Scene> scene = Scene::create();
    const engine::Size win = director->getWinSize();
    // The layer covers the left half only, so x = 8 of 64 falls on blue and x = 56 on the
    // uncovered part.
    scene->addChild(engine::LayerColor::create({0, 0, 255, 255}, win.width / 2, win.height));
    director->runWithScene(scene);
    frames(1);
    // The underlay belongs to the shared director, so it is taken away again once the frame is
    // drawn; the pixels checked below are already in place.
    director->setUnderlay(nullptr);
    EXPECT_PIXEL_NEAR(8, 18, (engine::Color4B{0, 0, 255, 255}), 2);  // the scene's layer
    EXPECT_PIXEL_NEAR(56, 18, (engine::Color4B{255, 0, 0, 255}), 2); // the underlay shows through
}

} // namespace
