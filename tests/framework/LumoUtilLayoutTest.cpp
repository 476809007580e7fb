// LumoUtil's layout operations: reading a file for an owner against a parent size (or the
// window size), and starting a named timeline of a loaded file.
#include "tests/framework/SceneTestSupport.h"

#include "engine/layout/LayoutLoaderRegistry.h"
#include "engine/layout/TimelineManager.h"
#include "framework/LumoUtil.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace scene_test;

namespace {

// Records the member names the reader hands over.
class MemberOwner : public LayoutOwner {
public:
    // The nodes are ignored and the answer is always true, so the list holds the names in the
    // order in which they were handed over.
    bool assignMemberVariable(Node*, const std::string& name, Node*) override {
        members.push_back(name);
        return true;
    }
    std::vector<std::string> members;
};

class UtilLayoutTest : public FrameworkSceneTest {
protected:
    // The base set-up comes first because it brings up the director, whose 1024 x 768 design size
    // stands in when no parent size is given.
    void SetUp() override {
        FrameworkSceneTest::SetUp();
        // The root's size is a percentage, so the loaded size reveals which parent size was used.
        LayoutFile file(percentSize(50, 25), "rootMember");
        file.node(0, 0, 0, 1, 1, "childMember");
        LayoutDocumentBuilder& b = file.builder();
        const uint32_t spin = b.addTimeline("spin", 1);
        b.addKeyframe(spin, b.addTrack(spin, 0, "rotation", PropertyType::Float), key(0, 0.0f));
        // A timeline with no tracks, to show that starting one depends on its name being found and
        // not on it having anything to animate.
        b.addTimeline("empty", 1);
        file.writeTo(m_resources, "util.ccbi");
    }
};

TEST_F(UtilLayoutTest, LoadsForAnOwnerAgainstTheParentSizeOrTheWindow) {
    MemberOwner owner;
    // 50 percent of 400 is 200 and 25 percent of 200 is 50.
    Node* root = LumoUtil::loadLayout("util.ccbi", &owner, Size(400, 200));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getContentSize(), Size(200, 50));
    EXPECT_EQ(owner.members, (std::vector<std::string>{"rootMember", "childMember"}));
    // The root comes back autoreleased, so a caller that needs it beyond the current pool must
    // hold its own reference or add it to a parent.
    EXPECT_TRUE(AutoreleasePool::current().contains(root));

    // No owner is allowed, even though the file names two members.
    Node* windowSized = LumoUtil::loadLayout("util.ccbi", nullptr);
    ASSERT_TRUE(windowSized);
    EXPECT_EQ(windowSized->getContentSize(), Size(512, 192)); // half and a quarter of 1024 x 768

    EXPECT_FALSE(LumoUtil::loadLayout("missing.ccbi", &owner, Size(1, 1)));
    EXPECT_FALSE(LumoUtil::loadLayout("missing.ccbi", nullptr));
}

TEST_F(UtilLayoutTest, SystemClassesLoadEvenAfterTheRegistryWasPurged) {
    LayoutFile file;
    file.node(0, 0, 0, 100, 100, {}, "LumoClipLayer");
    file.node(0, 0, 0, 100, 100, {}, "LumoScrollView");
    file.writeTo(m_resources, "system.ccbi");
    // After the purge the load itself has to make the two Lumo classes known again, or their nodes
    // could not be built as such.
    LayoutLoaderRegistry::purgeShared(); // back to the engine's own classes only
    Node* root = LumoUtil::loadLayout("system.ccbi", nullptr, Size(1024, 768));
    ASSERT_TRUE(root);
    // This has to stop the test on failure, since the next lines index both children.
    ASSERT_EQ(root->getChildrenCount(), 2u);
    EXPECT_TRUE(root->getChildren().at(0)->hasClippingArea()); // a real clip layer
    EXPECT_TRUE(root->getChildren().at(1)->hasClippingArea()); // a real scroll view
}

TEST_F(UtilLayoutTest, RunsANamedTimelineOnlyWhereTheNodeHasIt) {
    Node* root = LumoUtil::loadLayout("util.ccbi", nullptr);
    ASSERT_TRUE(root);
    TimelineManager* manager = TimelineManager::of(root);
    ASSERT_TRUE(manager);
    struct Case {
        Node* node;
        const char* name;
        bool runs;
    };
    const Case cases[] = {
        {root, "spin", true},
        {root, "empty", true},
        {root, "missing", false},
        {root, "", false},
        {root->getChildren().at(0), "spin", false}, // no manager of its own
        {nullptr, "spin", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with nothing running, so the empty name expected after a failed start
        // cannot be confused with a timeline left by the case before.
        manager->stopAll();
        // The second pass starts the same name while the first may still be running. Both flag
        // values must give the same answer.
        for (bool flag : {false, true}) {
            EXPECT_EQ(LumoUtil::runAnimationForSequenceName(c.node, c.name, flag), c.runs);
            EXPECT_EQ(manager->getRunningTimelineName(), c.runs ? c.name : "");
        }
    }
}

} // namespace
