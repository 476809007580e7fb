// Timelines of loaded layout files in virtual time (every frame 1/60 s): tracks move, scale,
// fade, show and hide nodes at their frames; the stretch factor; callback keyframes; chained
// timelines; the auto-play timeline; re-targeting a motion file onto another node.
#include "tests/engine/layout/ReaderTestSupport.h"
#include "tests/support/LogCapture.h"

#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

using namespace engine;
using layout_reader_test::key;
using layout_reader_test::points;
using layout_reader_test::ReaderTest;
using layout_reader_test::RecordingOwner;

namespace {

// Gives the tests one common animated layout and direct access to its sprite.
class TimelineTest : public ReaderTest {
protected:
    // A root holding one sprite animated by "anim" (1 s): position (0,0) -> (60,0) linear over
    // 1 s, scale 1 -> 2 over 0.5 s, opacity 255 -> 0 over 1 s, visible: shown, hidden at 0.5,
    // shown at 0.75; a callback at 0.5 s. "idle" (2 s) animates nothing.
    Node* loadAnimated(RecordingOwner* owner = nullptr, bool loop = false) {
        LayoutDocumentBuilder b;
        const uint32_t root = b.addNode("Node");
        const uint32_t sprite = b.addNode("Sprite", {}, static_cast<int32_t>(root));
        // "red.png" is one of the two frames that ReaderTest::SetUp puts into the cache.
        b.addProperty(sprite, "displayFrame", LayoutSpriteFrame{kNoString, b.intern("red.png")});
        const uint32_t anim = b.addTimeline("anim", 1);
        // A track is addressed by its timeline and its own index together, so `track` can be
        // reused and `anim` is passed with each keyframe.
        uint32_t track = b.addTrack(anim, sprite, "position", PropertyType::Position);
        b.addKeyframe(anim, track, key(0, points(0, 0)));
        b.addKeyframe(anim, track, key(1, points(60, 0)));
        track = b.addTrack(anim, sprite, "scale", PropertyType::Scale);
        b.addKeyframe(anim, track, key(0, LayoutScale{1, 1}));
        // The track ends half-way through the timeline; from there to the end the scale has to
        // stay at 2.
        b.addKeyframe(anim, track, key(0.5f, LayoutScale{2, 2}));
        track = b.addTrack(anim, sprite, "opacity", PropertyType::Opacity);
        b.addKeyframe(anim, track, key(0, LayoutOpacity{255}));
        b.addKeyframe(anim, track, key(1, LayoutOpacity{0}));
        track = b.addTrack(anim, sprite, "visible", PropertyType::Bool);
        // A bool has no values in between, so each keyframe is instant and holds until the next.
        b.addKeyframe(anim, track, key(0, true, Easing::Instant));
        b.addKeyframe(anim, track, key(0.5f, false, Easing::Instant));
        b.addKeyframe(anim, track, key(0.75f, true, Easing::Instant));
        b.addCallback(anim, 0.5f, "@half");
        b.addTimeline("idle", 2);
        // A timeline chained to itself starts again when it ends, which makes it a loop.
        if (loop)
            b.setChainedTimeline(anim, static_cast<int32_t>(anim));
        addFile("anim.ccbi", b);
        Node* loaded = load("anim.ccbi", owner);
        // A failed load returns null without touching the tree, and the caller's assertion reports
        // it.
        if (loaded) {
            show(loaded);
            m_sprite = dynamic_cast<Sprite*>(loaded->getChildren().at(0));
        }
        return loaded;
    }

    // Set by loadAnimated() and owned by the loaded tree, so it is valid as long as the sprite
    // stays there.
    Sprite* m_sprite = nullptr;
};

} // namespace

TEST_F(TimelineTest, TracksChangeNodesAtTheirFrames) {
    Node* root = loadAnimated();
    ASSERT_NE(root, nullptr);
    TimelineManager* timelines = TimelineManager::of(root);
    ASSERT_TRUE(timelines->runTimeline("anim"));
    struct Expect {
        int frame;
        float x, scale;
        int opacity;
        bool visible;
    };
    // Worked example for frame 15, which is 0.25 s: x is 60 * 0.25 = 15, scale is 1 + 0.25 / 0.5 =
    // 1.5, opacity is 255 * 0.75 = 191.25. Frames 30 and 45 are the exact moments of the
    // visibility keyframes, with the frame before each also checked. Frame 90 lies past the end,
    // where the last values must persist.
    const Expect expectations[] = {
        {0, 0, 1, 255, true},    {15, 15, 1.5f, 191, true}, {29, 29, 1.9667f, 132, true},
        {30, 30, 2, 128, false}, {44, 44, 2, 68, false},    {45, 45, 2, 64, true},
        {59, 59, 2, 4, true},    {60, 60, 2, 0, true},      {90, 60, 2, 0, true},
    };
    int frame = 0;
    for (const Expect& e : expectations) {
        // The table counts frames from the start of the timeline, so each step runs the
        // difference; the first entry runs none.
        runFrames(e.frame - frame);
        frame = e.frame;
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_NEAR(m_sprite->getPositionX(), e.x, 1e-3);
        EXPECT_NEAR(m_sprite->getScaleX(), e.scale, 1e-3);
        // Opacity is compared within 1 because the exact value is often a fraction, such as 127.5
        // at frame 30.
        EXPECT_NEAR(m_sprite->getOpacity(), e.opacity, 1);
        EXPECT_EQ(m_sprite->isVisible(), e.visible);
    }
    EXPECT_FALSE(timelines->isRunning());
    EXPECT_EQ(timelines->getRunningTimelineName(), "");
}

TEST_F(TimelineTest, StretchFactorTwoDoublesTheTimeline) {
    RecordingOwner owner;
    Node* root = loadAnimated(&owner);
    ASSERT_NE(root, nullptr);
    TimelineManager* timelines = TimelineManager::of(root);
    timelines->setStretchFactor(2);
    // The reported duration includes the factor: 1 s in the file becomes 2 s.
    EXPECT_FLOAT_EQ(timelines->getTimelineDuration("anim"), 2);
    timelines->runTimeline("anim");
    runFrames(30);
    // 30 frames are 0.5 s, a quarter of the stretched 2 s, so x is 60 / 4 = 15.
    EXPECT_NEAR(m_sprite->getPositionX(), 15, 1e-3);
    EXPECT_TRUE(m_sprite->isVisible()); // hidden at 1 s now, not at 0.5 s
    EXPECT_EQ(owner.callbackRuns, 0);   // the callback moved from 0.5 s to 1 s
    // Stops at frame 59, one frame before the stretched hide and callback, to show that neither
    // comes early.
    runFrames(29);
    EXPECT_TRUE(m_sprite->isVisible());
    EXPECT_EQ(owner.callbackRuns, 0);
    runFrames(1);
    // At frame 60 half of the timeline has passed: x is 30, and the scale track, stretched from
    // 0.5 s to 1 s, has just ended.
    EXPECT_NEAR(m_sprite->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(m_sprite->getScaleX(), 2, 1e-3);
    EXPECT_FALSE(m_sprite->isVisible());
    EXPECT_EQ(owner.callbackRuns, 1);
    // Frame 119 is still inside the timeline; frame 120 is its end.
    runFrames(59);
    EXPECT_TRUE(timelines->isRunning());
    runFrames(1);
    EXPECT_NEAR(m_sprite->getPositionX(), 60, 1e-3);
    EXPECT_EQ(owner.callbackRuns, 1);
    EXPECT_FALSE(timelines->isRunning());

    testing_support::LogCapture log; // refused factors leave the factor as it was
    timelines->setStretchFactor(0);
    timelines->setStretchFactor(-1);
    EXPECT_EQ(timelines->getStretchFactor(), 2);
    EXPECT_TRUE(log.containsFragment("stretch factor"));
}

TEST_F(TimelineTest, CallbackKeyframesFireOncePerPassAtTheirTime) {
    RecordingOwner owner;
    Node* root = loadAnimated(&owner, /*loop=*/true);
    ASSERT_NE(root, nullptr);
    TimelineManager* timelines = TimelineManager::of(root);
    std::vector<std::string> completed;
    // Collects the name of each timeline that completes, so the size of the list counts the
    // finished passes.
    timelines->setCompletedCallback(
        [&](TimelineManager*, const std::string& name) { completed.push_back(name); });
    timelines->runTimeline("anim");
    struct Expect {
        int frame;
        int runs;
        size_t completions;
    };
    // Looping 1 s timeline, callback at 0.5 s: frames 30, 90, 150.
    const Expect expectations[] = {{29, 0, 0}, {30, 1, 0}, {31, 1, 0}, {59, 1, 0},
                                   {60, 1, 1}, {89, 1, 1}, {90, 2, 1}, {150, 3, 2}};
    int frame = 0;
    for (const Expect& e : expectations) {
        runFrames(e.frame - frame);
        frame = e.frame;
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(owner.callbackRuns, e.runs);
        EXPECT_EQ(completed.size(), e.completions);
    }
    EXPECT_EQ(timelines->getRunningTimelineName(), "anim");
    // The chained pass starts on the frame grid: at frame 150 it is half-way through again.
    EXPECT_NEAR(m_sprite->getPositionX(), 30, 1e-3);
    // Without the stop the next callback would fall on frame 210, the very frame the following run
    // reaches. The count stays at 3, and the sprite keeps the position it had instead of jumping
    // to an end value.
    timelines->stopAll();
    runFrames(60);
    EXPECT_EQ(owner.callbackRuns, 3);
    EXPECT_NEAR(m_sprite->getPositionX(), 30, 1e-3);
}

TEST_F(TimelineTest, ChainedAutoPlayAndFirstTimelines) {
    LayoutDocumentBuilder b;
    const uint32_t root = b.addNode("Node");
    // Has no tracks and still lasts its 0.5 s before the chain moves on.
    const uint32_t intro = b.addTimeline("intro", 0.5f);
    const uint32_t idle = b.addTimeline("idle", 1);
    const uint32_t track = b.addTrack(idle, root, "rotation", PropertyType::Float);
    b.addKeyframe(idle, track, key(0, 0.0f));
    b.addKeyframe(idle, track, key(1, 90.0f));
    b.setChainedTimeline(intro, static_cast<int32_t>(idle));
    b.setAutoPlayTimeline(static_cast<int32_t>(intro));
    addFile("chain.ccbi", b);
    Node* loaded = load("chain.ccbi");
    ASSERT_NE(loaded, nullptr);
    TimelineManager* timelines = TimelineManager::of(loaded);
    EXPECT_EQ(timelines->getFirstTimelineName(), "intro");
    EXPECT_EQ(timelines->getAutoPlayTimelineName(), "intro");
    EXPECT_EQ(timelines->getRunningTimelineName(), "intro"); // started by the reader
    EXPECT_FLOAT_EQ(timelines->getTimelineDuration("idle"), 1);
    EXPECT_FLOAT_EQ(timelines->getTimelineDuration("none"), -1);
    // The timeline was started by load() but advances with the frames of the scene, so its 30
    // frames count from here.
    show(loaded);
    runFrames(30);
    EXPECT_EQ(timelines->getRunningTimelineName(), "idle");
    runFrames(30);
    // 30 frames into the 1 s "idle" give half of 90 degrees. An exact 45 also shows that no frame
    // was lost at the change of timelines.
    EXPECT_NEAR(loaded->getRotation(), 45, 1e-3);

    EXPECT_FALSE(timelines->setAutoPlayTimeline("none"));
    EXPECT_EQ(timelines->getAutoPlayTimelineName(), "intro");
    EXPECT_TRUE(timelines->setAutoPlayTimeline("idle"));
    // The index follows the order of addTimeline: "intro" is 0 and "idle" is 1.
    EXPECT_EQ(timelines->getAutoPlayTimeline(), 1);
    timelines->clearAutoPlayTimeline();
    // With no auto-play timeline set there is nothing to start, which is answered with false.
    EXPECT_FALSE(timelines->runAutoPlayTimeline());
    EXPECT_FALSE(timelines->runTimeline("none"));
    EXPECT_EQ(timelines->getRunningTimelineName(), "idle"); // a refused start changes nothing
}

TEST_F(TimelineTest, TweenMovesToTheFirstFrameFirst) {
    Node* root = loadAnimated();
    ASSERT_NE(root, nullptr);
    // Away from the first keyframe at x = 0, so that the tween has a distance to cover.
    m_sprite->setPosition(-30, 0);
    // The second argument is the time in seconds spent moving from the current state to the first
    // keyframes; the timeline itself begins after it.
    TimelineManager::of(root)->runTimeline("anim", 0.5f);
    runFrames(15);
    // 15 of the 30 tween frames take x half-way from -30 to 0.
    EXPECT_NEAR(m_sprite->getPositionX(), -15, 1e-3);
    runFrames(15);
    EXPECT_NEAR(m_sprite->getPositionX(), 0, 1e-3);
    runFrames(30);
    // Frame 60 is 30 frames after the tween ended, so "anim" is at 0.5 s and x is 30.
    EXPECT_NEAR(m_sprite->getPositionX(), 30, 1e-3);
}

TEST_F(TimelineTest, MotionRetargetingAnswers) {
    // One animated node (not the root), two timelines; the auto-play one is "wave".
    LayoutDocumentBuilder one;
    const uint32_t oneRoot = one.addNode("Node");
    const uint32_t dancer = one.addNode("Node", {}, static_cast<int32_t>(oneRoot));
    const uint32_t hop = one.addTimeline("hop", 1);
    uint32_t track = one.addTrack(hop, dancer, "position", PropertyType::Position);
    one.addKeyframe(hop, track, key(0, points(0, 0)));
    one.addKeyframe(hop, track, key(1, points(0, 60)));
    const uint32_t wave = one.addTimeline("wave", 1);
    track = one.addTrack(wave, dancer, "rotation", PropertyType::Float);
    one.addKeyframe(wave, track, key(0, 0.0f));
    one.addKeyframe(wave, track, key(1, 60.0f));
    // Makes "wave" the choice when retarget() is given an empty timeline name.
    one.setAutoPlayTimeline(static_cast<int32_t>(wave));
    addFile("one.ccbi", one);
    // Two animated nodes.
    LayoutDocumentBuilder two;
    const uint32_t twoRoot = two.addNode("Node");
    const uint32_t left = two.addNode("Node", {}, static_cast<int32_t>(twoRoot));
    const uint32_t right = two.addNode("Node", {}, static_cast<int32_t>(twoRoot));
    const uint32_t both = two.addTimeline("hop", 1);
    // Two nodes with tracks in one timeline leave no single node whose motion could be moved to
    // the target.
    for (uint32_t node : {left, right}) {
        track = two.addTrack(both, node, "rotation", PropertyType::Float);
        two.addKeyframe(both, track, key(0, 0.0f));
    }
    addFile("two.ccbi", two);
    // Nothing animated.
    LayoutDocumentBuilder still;
    still.addNode("Node");
    still.addTimeline("hop", 1);
    addFile("still.ccbi", still);

    struct Case {
        const char* file;
        const char* timeline;
        int answer; // -2 stands for "below -1"
    };
    // A result of 0 or more is the index of the timeline that now plays on the target. An empty
    // name picks the auto-play timeline, "wave" at index 1. An unknown name gives -1, and a file
    // without exactly one animated node gives something lower.
    const Case cases[] = {{"one.ccbi", "hop", 0},  {"one.ccbi", "wave", 1},
                          {"one.ccbi", "", 1},     {"one.ccbi", "nope", -1},
                          {"two.ccbi", "hop", -2}, {"still.ccbi", "hop", -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + "#" + c.timeline);
        Node* target = Node::create();
        show(target);
        // Loaded after show(), because the first show() runs a frame and nothing holds the motion
        // root. No frame may run between here and the retarget.
        Node* motion = load(c.file);
        ASSERT_NE(motion, nullptr);
        motion->cleanup();
        // The animated node goes away with the children, so retarget() has to work from what the
        // manager itself holds.
        motion->removeAllChildren();
        // Also starts the timeline: no runTimeline call follows, yet the target has moved 30
        // frames later.
        const int answer = TimelineManager::of(motion)->retarget(target, c.timeline);
        if (c.answer >= -1) {
            EXPECT_EQ(answer, c.answer);
        } else {
            // The test fixes just the range below -1, not an exact value.
            EXPECT_LT(answer, -1);
        }
        if (answer < 0) {
            // A refused retarget must leave no manager attached to the target.
            EXPECT_EQ(target->getUserObject(TimelineManager::kMotionUserObject), nullptr);
            continue;
        }
        // The pointer is dropped because the node it names does not survive the next frame.
        motion = nullptr;
        runFrames(1); // the motion file's root is gone; the target keeps the manager
        runFrames(29);
        // 1 + 29 frames are 0.5 s, half of either timeline: "hop" raises y from 0 to 60, "wave"
        // turns from 0 to 60 degrees, so both give 30.
        if (answer == 0)
            EXPECT_NEAR(target->getPositionY(), 30, 1e-3);
        else
            EXPECT_NEAR(target->getRotation(), 30, 1e-3);
        // The manager is kept alive as a user object of the target, and its root node is now the
        // target.
        auto* manager = dynamic_cast<TimelineManager*>(
            target->getUserObject(TimelineManager::kMotionUserObject));
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->getRootNode(), target);
        target->removeFromParent();
    }
}

TEST_F(TimelineTest, ColourFrameAndEasedTracks) {
    LayoutDocumentBuilder b;
    const uint32_t root = b.addNode("Node");
    const uint32_t sprite = b.addNode("Sprite", {}, static_cast<int32_t>(root));
    b.addProperty(sprite, "displayFrame", LayoutSpriteFrame{kNoString, b.intern("red.png")});
    const uint32_t tint = b.addTimeline("tint", 1);
    uint32_t track = b.addTrack(tint, sprite, "color", PropertyType::Color);
    b.addKeyframe(tint, track, key(0, Color3B{0, 0, 0}));
    b.addKeyframe(tint, track, key(1, Color3B{200, 100, 50}));
    // A single keyframe at 0.5 s: before it the track must leave the sprite's own frame alone.
    track = b.addTrack(tint, sprite, "displayFrame", PropertyType::SpriteFrame);
    b.addKeyframe(tint, track,
                  key(0.5f, LayoutSpriteFrame{kNoString, b.intern("blue.png")}, Easing::Instant));
    track = b.addTrack(tint, sprite, "rotation", PropertyType::Float);
    // Ease-in with rate 2 raises the elapsed share to the power of 2: at half time 0.5 * 0.5 =
    // 0.25, so 25 of the 100 degrees.
    b.addKeyframe(tint, track, key(0, 0.0f, Easing::EaseIn, 2));
    b.addKeyframe(tint, track, key(1, 100.0f));
    track = b.addTrack(tint, sprite, "skew", PropertyType::Point);
    b.addKeyframe(tint, track, key(0, LayoutPoint{0, 0}, Easing::Instant));
    // 0.25 s is frame 15, hence the checks at frames 14 and 15 below.
    b.addKeyframe(tint, track, key(0.25f, LayoutPoint{10, 20}));
    addFile("tint.ccbi", b);
    Node* loaded = load("tint.ccbi");
    ASSERT_NE(loaded, nullptr);
    show(loaded);
    auto* s = dynamic_cast<Sprite*>(loaded->getChildren().at(0));
    SpriteFrame* red = SpriteFrameCache::getInstance().findSpriteFrame("red.png");
    SpriteFrame* blue = SpriteFrameCache::getInstance().findSpriteFrame("blue.png");
    TimelineManager::of(loaded)->runTimeline("tint");
    EXPECT_TRUE(s->isFrameDisplayed(red)); // the frame it had until its first keyframe
    runFrames(14);
    EXPECT_EQ(s->getSkewX(), 0); // an instant keyframe holds until the next one
    runFrames(1);
    EXPECT_EQ(s->getSkewX(), 10);
    EXPECT_EQ(s->getSkewY(), 20);
    runFrames(15);
    // Each channel is interpolated separately: half-way from black to (200, 100, 50).
    EXPECT_EQ(s->getColor(), (Color3B{100, 50, 25}));
    EXPECT_NEAR(s->getRotation(), 25, 1e-3); // ease-in of power 2 at half time
    EXPECT_TRUE(s->isFrameDisplayed(blue));
    EXPECT_FALSE(s->isFrameDisplayed(red));
}

namespace {

// Callback keyframes that remove the file's root from the scene.
class RemovingOwner : public LayoutOwner {
public:
    // The action holds a plain pointer to the target and destroys the tree from inside the
    // timeline that is running it. The callback text is ignored.
    Action* resolveCallFuncSelector(Node* target, const std::string&) override {
        return CallFunc::create([target] { target->removeFromParent(); });
    }
};

} // namespace

TEST_F(TimelineTest, CallbackMayRemoveTheRootItAnimates) {
    LayoutDocumentBuilder b;
    const uint32_t root = b.addNode("Node");
    const uint32_t spin = b.addTimeline("spin", 1);
    const uint32_t track = b.addTrack(spin, root, "rotation", PropertyType::Float);
    b.addKeyframe(spin, track, key(0, 0.0f));
    b.addKeyframe(spin, track, key(1, 90.0f));
    b.addCallback(spin, 0.5f, "@removeself");
    // load() starts "spin" by itself, so the test makes no runTimeline call.
    b.setAutoPlayTimeline(static_cast<int32_t>(spin));
    addFile("gone.ccbi", b);
    RemovingOwner owner;
    // Taken before load() and show(), so the root and the scene that show() creates both count as
    // new nodes.
    const long before = Node::liveNodeCount();
    Node* loaded = load("gone.ccbi", &owner);
    ASSERT_NE(loaded, nullptr);
    show(loaded);
    runFrames(30); // the callback removes the root; only the scene held it
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);
    // Runs on to frame 60, where "spin" would have ended, so that anything still driving the
    // removed root would have to show itself.
    runFrames(30);
    EXPECT_EQ(Node::liveNodeCount(), before + 1); // the scene only: root and manager are gone
}
