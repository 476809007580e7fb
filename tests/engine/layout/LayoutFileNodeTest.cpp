// Embedded layout files: the placeholder's startFromVisible, timelineName and stretchFactor,
// and the visibility listener that restarts and stops the embedded timeline.
#include "tests/engine/layout/ReaderTestSupport.h"
#include "tests/support/LogCapture.h"

#include "engine/layout/LayoutFileNode.h"

#include <gtest/gtest.h>

using namespace engine;
using layout_reader_test::key;
using layout_reader_test::points;
using layout_reader_test::ReaderTest;

namespace {

// Tests fill this by position, so the order of the fields is part of each call: {true, nullptr, 0,
// false} means shown-start on, no name, no stretch, hidden. A field added in the middle would
// shift the values after it.
struct Placeholder {
    bool startFromVisible = false;
    // Null leaves the property out of the file, and the star keeps its own auto-play timeline,
    // "twinkle".
    const char* timelineName = nullptr;
    float stretchFactor = 0; // 0: not set
    bool visible = true;
};

class EmbeddedFileTest : public ReaderTest {
protected:
    // effect/star.ccbi: its root rotates 0 -> 60 degrees in "twinkle" (1 s, auto-play) and
    // 0 -> -60 in "fade" (1 s). home.ccbi: a root with the placeholder and one timeline
    // "intro" (2 s) that moves the root.
    Node* loadHome(const Placeholder& p) {
        LayoutDocumentBuilder star;
        const uint32_t starRoot = star.addNode("ColorNode");
        const uint32_t twinkle = star.addTimeline("twinkle", 1);
        // Both rotation tracks cover 60 degrees in one second and the tests step 60 frames a
        // second, so one frame turns the star by one degree.
        uint32_t track = star.addTrack(twinkle, starRoot, "rotation", PropertyType::Float);
        star.addKeyframe(twinkle, track, key(0, 0.0f));
        star.addKeyframe(twinkle, track, key(1, 60.0f));
        const uint32_t fade = star.addTimeline("fade", 1);
        track = star.addTrack(fade, starRoot, "rotation", PropertyType::Float);
        star.addKeyframe(fade, track, key(0, 0.0f));
        star.addKeyframe(fade, track, key(1, -60.0f));
        star.setAutoPlayTimeline(static_cast<int32_t>(twinkle));
        addFile("effect/star.ccbi", star);

        LayoutDocumentBuilder home;
        const uint32_t root = home.addNode("Node");
        const uint32_t file = home.addNode("LayoutFileNode", {}, static_cast<int32_t>(root));
        home.addProperty(file, "file", LayoutFileRef{home.intern("effect/star.ccbi")});
        home.addProperty(file, "startFromVisible", p.startFromVisible);
        home.addProperty(file, "visible", p.visible);
        if (p.timelineName)
            home.addProperty(file, "timelineName", LayoutTimelineRef{home.intern(p.timelineName)});
        // Zero writes no property at all, which leaves the embedded timelines at their own length.
        if (p.stretchFactor > 0)
            home.addProperty(file, "stretchFactor", p.stretchFactor);
        const uint32_t intro = home.addTimeline("intro", 2);
        const uint32_t track2 = home.addTrack(intro, root, "position", PropertyType::Position);
        // One keyframe is enough, because the tests run "intro" for what it does to the star's
        // visibility.
        home.addKeyframe(intro, track2, key(0, points(0, 0)));
        addFile("home.ccbi", home);
        Node* loaded = load("home.ccbi");
        if (loaded) {
            show(loaded);
            // The placeholder is the root's only child and the reader puts the embedded root in
            // its place, so child 0 is the star's ColorNode.
            m_star = loaded->getChildren().at(0);
        }
        return loaded;
    }

    // Set by loadHome() and not owned: it is valid only while the loaded tree lives. After a
    // failed load it keeps its old value, so check the result of loadHome() first.
    Node* m_star = nullptr;
};

} // namespace

// Without startFromVisible no listener is attached and the load itself starts "twinkle": 30 frames
// are half of its second, hence half of 60 degrees.
TEST_F(EmbeddedFileTest, AutoPlayStartsOnLoadWithoutStartFromVisible) {
    ASSERT_NE(loadHome({}), nullptr);
    EXPECT_EQ(m_star->getNodePropertyChangeListener(), nullptr);
    runFrames(30);
    EXPECT_NEAR(m_star->getRotation(), 30, 1e-3);
}

TEST_F(EmbeddedFileTest, StartFromVisiblePlaysOnEachShowingAndStopsOnHiding) {
    Node* home = loadHome({true});
    ASSERT_NE(home, nullptr);
    TimelineManager* embedded = TimelineManager::of(m_star);
    ASSERT_NE(embedded, nullptr);
    ASSERT_NE(m_star->getNodePropertyChangeListener(), nullptr);
    // Nothing plays on load; the containing file's timelines carry a visible track for it.
    EXPECT_FALSE(embedded->isRunning());
    runFrames(10);
    EXPECT_EQ(m_star->getRotation(), 0);

    // The star is already visible, so only a hidden step in between gives the listener a change to
    // react to. Both changes happen inside this call, as the checks below run before the next
    // frame.
    TimelineManager::of(home)->runTimeline("intro"); // hides and shows the star once
    EXPECT_TRUE(m_star->isVisible());
    EXPECT_EQ(embedded->getRunningTimelineName(), "twinkle");
    runFrames(30);
    EXPECT_NEAR(m_star->getRotation(), 30, 1e-3);

    // Showing what is shown does not restart it.
    m_star->setVisible(true);
    // 30 + 15 frames give 45; a restart would give 15.
    runFrames(15);
    EXPECT_NEAR(m_star->getRotation(), 45, 1e-3);

    // Hidden: it stops where it is. Shown again: from the start.
    for (int showing = 0; showing < 3; ++showing) {
        m_star->setVisible(false);
        EXPECT_FALSE(embedded->isRunning());
        // 45 degrees in the first round, about 6 in the later ones, where the star was hidden 6
        // frames after its start.
        const float held = m_star->getRotation();
        runFrames(10);
        EXPECT_EQ(m_star->getRotation(), held);
        m_star->setVisible(true);
        // The keyframe at time 0 is applied inside setVisible(), before a frame has passed.
        EXPECT_EQ(m_star->getRotation(), 0);
        runFrames(6);
        EXPECT_NEAR(m_star->getRotation(), 6, 1e-3);
    }
}

// Running "intro" must not reveal a star that the file hides. The listener is attached all the
// same, so a later setVisible(true) starts the timeline.
TEST_F(EmbeddedFileTest, HiddenPlaceholderGetsNoVisibleTrack) {
    Node* home = loadHome({true, nullptr, 0, /*visible=*/false});
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(m_star->isVisible());
    TimelineManager::of(home)->runTimeline("intro");
    EXPECT_FALSE(m_star->isVisible());
    EXPECT_FALSE(TimelineManager::of(m_star)->isRunning());
    m_star->setVisible(true);
    EXPECT_TRUE(TimelineManager::of(m_star)->isRunning());
}

// "fade" turns the other way from "twinkle", so the sign of the angle tells which one played.
TEST_F(EmbeddedFileTest, TimelineNameChoosesTheAutoPlayTimeline) {
    ASSERT_NE(loadHome({false, "fade"}), nullptr);
    EXPECT_EQ(TimelineManager::of(m_star)->getAutoPlayTimelineName(), "fade");
    runFrames(30);
    EXPECT_NEAR(m_star->getRotation(), -30, 1e-3);
}

// A wrong name does not fail the load. It leaves no auto-play timeline (-1) instead of falling
// back to "twinkle".
TEST_F(EmbeddedFileTest, UnknownTimelineNameIsLoggedAndNothingPlays) {
    for (bool startFromVisible : {false, true}) {
        SCOPED_TRACE(startFromVisible);
        // Made anew in each round, so the first round's message cannot satisfy the second.
        testing_support::LogCapture log;
        Node* home = loadHome({startFromVisible, "sparkle"});
        ASSERT_NE(home, nullptr);
        EXPECT_TRUE(log.contains("Unexpected timeline Name 'sparkle'!\n"));
        TimelineManager* embedded = TimelineManager::of(m_star);
        EXPECT_EQ(embedded->getAutoPlayTimeline(), -1);
        TimelineManager::of(home)->runTimeline("intro");
        runFrames(30);
        EXPECT_FALSE(embedded->isRunning());
        EXPECT_EQ(m_star->getRotation(), 0);
        home->removeFromParent();
    }
}

TEST_F(EmbeddedFileTest, StretchFactorTwoMakesTheEmbeddedTimelineTakeTwiceAsLong) {
    ASSERT_NE(loadHome({false, nullptr, 2}), nullptr);
    TimelineManager* embedded = TimelineManager::of(m_star);
    EXPECT_FLOAT_EQ(embedded->getTimelineDuration("twinkle"), 2);
    runFrames(60);
    EXPECT_NEAR(m_star->getRotation(), 30, 1e-3);
    EXPECT_TRUE(embedded->isRunning());
    runFrames(60);
    EXPECT_NEAR(m_star->getRotation(), 60, 1e-3);
    EXPECT_FALSE(embedded->isRunning());
}

TEST_F(EmbeddedFileTest, ListenerIgnoresNodesWithoutTimelines) {
    RefPtr<Node> node = Node::create();
    // Hidden before the listener is attached, so that the later setVisible(true) is a real change
    // that reaches it.
    node->setVisible(false);
    node->setNodePropertyChangeListener(NodePropertyChangeListener_ForLayoutFile::create());
    node->setVisible(true); // no manager: nothing happens, nothing breaks
    EXPECT_TRUE(node->isVisible());
}
