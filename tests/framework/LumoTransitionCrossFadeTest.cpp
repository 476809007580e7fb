// The cross-fade transitions in a director running in virtual time on a headless surface: the
// outgoing scene is gone (or, without clean-up on replace, only kept by the transition) as
// soon as its snapshot exists, its exit runs before the first frame of the fade, a 0.3 s fade
// takes 18 frames at 60 frames per second before the incoming scene runs, the variant drops
// the textures only the outgoing scene used, and a change whose snapshots cannot be made or
// that is interrupted still ends cleanly.
#include "framework/LumoTransitionCrossFade.h"

#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/SceneTest.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> g_events;

// A scene that reports its lifecycle, the frame it happened in, and its destruction.
class WatchedScene : public Scene {
public:
    static WatchedScene* create(const std::string& name, Color4B color, int extraNodes = 0) {
        auto* scene = new WatchedScene(name);
        scene->init();
        scene->addChild(LayerColor::create(color));
        for (int i = 0; i < extraNodes; ++i)
            scene->addChild(Node::create());
        return static_cast<WatchedScene*>(scene->autorelease());
    }
    ~WatchedScene() override {
        g_events.push_back(m_name + ".destroyed");
        if (m_destroyed)
            *m_destroyed = true;
    }
    void onExit() override {
        g_events.push_back(m_name + ".exit");
        exitFrame = static_cast<long>(Director::getInstance()->getTotalFrames());
        Scene::onExit();
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        g_events.push_back(m_name + ".entered");
    }
    void visit() override {
        g_events.push_back(m_name + ".drawn");
        Scene::visit();
    }
    void watchDestruction(bool* flag) { m_destroyed = flag; }
    long exitFrame = -1;

private:
    explicit WatchedScene(std::string name) : m_name(std::move(name)) {}
    std::string m_name;
    bool* m_destroyed = nullptr;
};

using TransitionFactory = std::function<TransitionScene*(float, Scene*)>;

struct Kind {
    const char* name;
    TransitionFactory make;
};

const Kind kKinds[] = {
    {"LumoTransitionCrossFade",
     [](float d, Scene* s) -> TransitionScene* { return LumoTransitionCrossFade::create(d, s); }},
    {"LumoTransition_CrossFade",
     [](float d, Scene* s) -> TransitionScene* { return LumoTransition_CrossFade::create(d, s); }},
};

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

class LumoTransitionCrossFadeTest : public testkit::SceneTest {
protected:
    int surfaceWidth() const override { return 64; }
    int surfaceHeight() const override { return 48; }
    void SetUp() override {
        SceneTest::SetUp();
        g_events.clear();
    }
    // Runs `outgoing` for a frame, then asks for the change.
    void startChange(const Kind& kind, Scene* outgoing, Scene* incoming, float duration) {
        RefPtr<Scene> keepIncoming = incoming; // across the first frame's pool drain
        director()->runWithScene(outgoing);
        runFrames(1);
        TransitionScene* transition = kind.make(duration, incoming);
        ASSERT_NE(transition, nullptr);
        director()->replaceScene(transition);
    }
    bool transitionRunning() const {
        return dynamic_cast<TransitionScene*>(director()->getRunningScene()) != nullptr;
    }
    static long indexOf(const std::string& event) {
        for (size_t i = 0; i < g_events.size(); ++i)
            if (g_events[i] == event)
                return static_cast<long>(i);
        return -1;
    }
};

TEST_F(LumoTransitionCrossFadeTest, TheOutgoingSceneIsGoneOnceItsSnapshotExists) {
    // The outgoing scene holds many nodes; during the fade only the incoming scene's nodes
    // and the transition's own (itself, its layer, two snapshots and their sprites) live.
    constexpr int kOutgoingNodes = 200;
    constexpr long kTransitionNodes = 6;
    std::vector<Color4B> midFadePixels;
    for (const Kind& kind : kKinds) {
        for (bool cleanup : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (cleanup ? ", clean-up" : ", no clean-up"));
            g_events.clear();
            director()->setSendCleanupToScene(cleanup);
            const long before = Node::liveNodeCount();
            bool outgoingDestroyed = false;
            WatchedScene* outgoing = WatchedScene::create("out", kRed, kOutgoingNodes);
            outgoing->watchDestruction(&outgoingDestroyed);
            WatchedScene* incoming = WatchedScene::create("in", kBlue);
            const long incomingNodes = 2;
            startChange(kind, outgoing, incoming, 0.3f);

            int fadeFrames = 0;
            while (fadeFrames < 40) {
                runFrames(1);
                if (!transitionRunning())
                    break;
                ++fadeFrames;
                EXPECT_EQ(outgoingDestroyed, cleanup) << "fade frame " << fadeFrames;
                if (cleanup) {
                    EXPECT_LE(Node::liveNodeCount() - before, incomingNodes + kTransitionNodes)
                        << "fade frame " << fadeFrames;
                }
                EXPECT_EQ(indexOf("in.entered"), -1) << "the incoming scene runs too early";
                if (fadeFrames == 1) { // the outgoing snapshot, still opaque, over the window
                    EXPECT_PIXEL_NEAR(32, 24, kRed, 2);
                    EXPECT_PIXEL_NEAR(0, 0, kRed, 2);
                    EXPECT_PIXEL_NEAR(63, 47, kRed, 2);
                }
                if (fadeFrames == 9)
                    midFadePixels.push_back(pixelAt(32, 24));
            }
            // 0.3 s at 60 frames per second: 18 frames of fade, then the incoming scene.
            EXPECT_EQ(fadeFrames, 18);
            EXPECT_EQ(director()->getRunningScene(), incoming);
            EXPECT_NE(indexOf("in.entered"), -1);
            EXPECT_PIXEL_NEAR(32, 24, kBlue, 2);
            runFrames(1); // the transition went with the last frame's pool
            EXPECT_TRUE(outgoingDestroyed);

            // The exit ran in the first frame of the change, before anything of it was drawn,
            // and before the incoming snapshot.
            ASSERT_NE(indexOf("out.exit"), -1);
            EXPECT_EQ(std::count(g_events.begin(), g_events.end(), std::string("out.exit")), 1);
            EXPECT_LT(indexOf("out.exit"), indexOf("in.drawn"));
            director()->reset();
        }
    }
    // Half way the outgoing picture is fading: neither colour alone, and the same whatever
    // the director does with replaced scenes.
    ASSERT_EQ(midFadePixels.size(), 4u);
    for (const Color4B& pixel : midFadePixels) {
        EXPECT_GT(pixel.r, 10);
        EXPECT_LT(pixel.r, 245);
        EXPECT_GT(pixel.b, 10);
        EXPECT_TRUE(testkit::colorsNear(pixel, midFadePixels.front(), 1))
            << testkit::describeColor(pixel);
    }
}

TEST_F(LumoTransitionCrossFadeTest, TheOutgoingExitRunsBeforeTheFirstFrameOfTheFade) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        WatchedScene* outgoing = WatchedScene::create("out", kRed);
        WatchedScene* incoming = WatchedScene::create("in", kBlue);
        RefPtr<WatchedScene> keepOutgoing = outgoing; // to read its exit frame afterwards
        startChange(kind, outgoing, incoming, 0.3f);
        const long changeFrame = static_cast<long>(director()->getTotalFrames());
        runFrames(1);
        ASSERT_TRUE(transitionRunning());
        // The exit happened inside the frame that first drew the transition, before drawing.
        EXPECT_EQ(keepOutgoing->exitFrame, changeFrame);
        EXPECT_PIXEL_NEAR(32, 24, kRed, 2);
        director()->reset();
    }
}

TEST_F(LumoTransitionCrossFadeTest, OnlyTheVariantDropsTexturesThatOnlyTheOutgoingSceneUsed) {
    const std::string key = "outgoing-only-texture";
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const bool variant = std::string(kind.name) == "LumoTransition_CrossFade";
        uint8_t pixel[4] = {255, 255, 255, 255};
        {
            RefPtr<Texture2D> texture = makeRef<Texture2D>();
            ASSERT_TRUE(texture->initWithRgbaPixels(pixel, 1, 1, true));
            TextureCache::getInstance().addTexture(key, texture);
        }
        WatchedScene* outgoing = WatchedScene::create("out", kRed);
        outgoing->addChild(
            Sprite::createWithTexture(TextureCache::getInstance().textureForKey(key)));
        WatchedScene* incoming = WatchedScene::create("in", kBlue);
        startChange(kind, outgoing, incoming, 0.2f);
        runFrames(1);
        ASSERT_TRUE(transitionRunning());
        EXPECT_EQ(TextureCache::getInstance().textureForKey(key) == nullptr, variant);
        TextureCache::getInstance().removeTextureForKey(key);
        director()->reset();
    }
}

class CrossFadeWithoutSnapshotsTest : public LumoTransitionCrossFadeTest {
protected:
    // Wider than any render target GL can make.
    Size designSize() const override { return Size(40000, 48); }
};

TEST_F(CrossFadeWithoutSnapshotsTest, TheChangeStillEndsInTheIncomingScene) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        testing_support::LogCapture log;
        bool outgoingDestroyed = false;
        WatchedScene* outgoing = WatchedScene::create("out", kRed);
        outgoing->watchDestruction(&outgoingDestroyed);
        WatchedScene* incoming = WatchedScene::create("in", kBlue);
        startChange(kind, outgoing, incoming, 0.3f);
        runFrames(2);
        EXPECT_EQ(director()->getRunningScene(), incoming);
        EXPECT_TRUE(outgoingDestroyed);
        EXPECT_TRUE(log.containsFragment("without a fade"));
        director()->reset();
    }
}

TEST_F(LumoTransitionCrossFadeTest, AChangeInterruptedDuringTheFadeNeverFinishesLater) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        WatchedScene* outgoing = WatchedScene::create("out", kRed);
        WatchedScene* incoming = WatchedScene::create("in", kBlue);
        startChange(kind, outgoing, incoming, 0.3f);
        runFrames(5);
        ASSERT_TRUE(transitionRunning());
        WatchedScene* other = WatchedScene::create("other", kRed);
        director()->replaceScene(other);
        runFrames(30); // long past the end of the fade
        EXPECT_EQ(director()->getRunningScene(), other);
        director()->reset();
    }
}

} // namespace
