// LumoScene's layout files: the five layout modes, the wrapper every added file gets, replacing
// the main file, failures, and member names read as command text.
#include "tests/framework/SceneTestSupport.h"

#include "engine/layout/TimelineManager.h"
#include "widgets/LumoClipLayer.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace scene_test;

namespace {

using SceneLayoutTest = FrameworkSceneTest;

TEST_F(SceneLayoutTest, ModesChooseTheParentSizeAndPlaceTheRoot) {
    // A root half the parent size, at (5, 7) with anchor (0.5, 0.5) in the file.
    LayoutFile file(percentSize(50, 50));
    file.builder().addProperty(0, "position", points(5, 7));
    file.builder().addProperty(0, "anchorPoint", LayoutPoint{0.5f, 0.5f});
    file.writeTo(m_resources, "half.ccbi");

    // One row gives a mode, the design size it runs on, and the size, position and scale the main
    // root must end up with.
    struct Case {
        int mode;
        Size design;
        Size rootSize;
        Vec2 position;
        float scale;
    };
    const float s2 = 1366.0f / 1024; // mode 2 on a 1366-wide design
    // Modes 1 and 3 centre the root itself along the longer side: 341.5 is half of what 683 leaves
    // of 1366. Modes 2 and 4 lay out against a 1024-long parent, then scale the root by 1366 /
    // 1024. They centre the scaled parent on the short side, not the half-size root: (768 -
    // 1024.5) * 0.5 = -128.25. The axis a mode doesn't centre keeps the file's 5 or 7, and on a
    // 1024-wide design mode 2 still replaces the 7, with 0.
    const Case cases[] = {
        {0, {1366, 768}, {683, 384}, {5, 7}, 1},
        {1, {1366, 768}, {683, 384}, {(1366 - 683) * 0.5f, 7}, 1},
        {2, {1366, 768}, {512, 384}, {5, (768 - 768 * s2) * 0.5f}, s2},
        {2, {1024, 768}, {512, 384}, {5, 0}, 1},
        {3, {768, 1366}, {384, 683}, {5, (1366 - 683) * 0.5f}, 1},
        {4, {768, 1366}, {384, 512}, {(768 - 768 * (1366.0f / 1024)) * 0.5f, 7}, 1366.0f / 1024},
        {7, {1366, 768}, {683, 384}, {5, 7}, 1}, // unknown modes behave like 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.mode << " on " << c.design.width << "x" << c.design.height);
        // The design size has to be set before the scene is created, since the expected root sizes
        // and positions follow from it.
        director()->getOpenGLView()->setDesignResolutionSize(c.design.width, c.design.height,
                                                             ResolutionPolicy::ExactFit);
        RefPtr<RecordingScene> scene = RecordingScene::createWithFile("half.ccbi", c.mode);
        ASSERT_TRUE(scene);
        Node* root = scene->getMainRootNode();
        ASSERT_TRUE(root);
        EXPECT_EQ(scene->getLayoutMode(), c.mode);
        EXPECT_EQ(root->getContentSize(), c.rootSize);
        // The file's anchor of 0.5 is overridden in every mode. The centring sums above count on
        // this, because they give the root's lower-left corner.
        EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));
        EXPECT_FLOAT_EQ(root->getPositionX(), c.position.x);
        EXPECT_FLOAT_EQ(root->getPositionY(), c.position.y);
        EXPECT_FLOAT_EQ(root->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(root->getScaleY(), c.scale);
        // The root takes 50 percent of its parent each way, so doubling it gives the parent size
        // back: in mode 4, 384x512 means a parent of 768x1024.
        EXPECT_EQ(LumoScene::layoutParentSize(c.mode, scene->getContentSize()),
                  Size(c.rootSize.width * 2, c.rootSize.height * 2));
        EXPECT_TRUE(root->hasTagStr(LumoScene::kRootTag));

        // Wrapped in a clip layer of the scene's size, the scene's only child.
        Node* wrapper = root->getParent();
        ASSERT_TRUE(dynamic_cast<LumoClipLayer*>(wrapper));
        EXPECT_FALSE(dynamic_cast<LumoClipLayer*>(wrapper)->isTouchEnabled());
        EXPECT_EQ(wrapper->getParent(), scene.get());
        EXPECT_EQ(wrapper->getContentSize(), scene->getContentSize());
        EXPECT_EQ(wrapper->getChildrenCount(), 1u);
        EXPECT_EQ(scene->getChildrenCount(), 1u);
    }
}

TEST_F(SceneLayoutTest, SettingTheMainFileAgainRemovesEverythingAddedBefore) {
    LayoutFile().writeTo(m_resources, "first.ccbi");
    LayoutFile(10, 10).writeTo(m_resources, "extra.ccbi");
    LayoutFile(20, 20).writeTo(m_resources, "second.ccbi");

    RefPtr<RecordingScene> scene = RecordingScene::createWithFile("first.ccbi", 2);
    ASSERT_TRUE(scene);
    run(scene);
    // These references keep the nodes alive after the scene drops them, so their parents can still
    // be checked below.
    RefPtr<Node> first = scene->getMainRootNode();
    RefPtr<Node> extra = scene->addLayoutFile("extra.ccbi", 2);
    ASSERT_TRUE(extra);
    EXPECT_FALSE(extra->hasTagStr(LumoScene::kRootTag));
    RefPtr<Node> byCode = Node::create();
    scene->addChild(byCode);
    // The three are the wrapper of the main file, the wrapper of the extra file and the bare node
    // added by code.
    ASSERT_EQ(scene->getChildrenCount(), 3u);

    ASSERT_TRUE(scene->setMainLayoutFile("second.ccbi", 2));
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getMainRootNode()->getContentSize(), Size(20, 20));
    EXPECT_FALSE(first->getParent());
    EXPECT_FALSE(first->isRunning());
    // Unlike first, extra still has its wrapper as parent; it is the wrapper that has left the
    // scene.
    EXPECT_FALSE(extra->getParent()->getParent());
    EXPECT_FALSE(byCode->getParent());

    // A file that cannot be read leaves the scene empty, with no main root.
    EXPECT_FALSE(scene->setMainLayoutFile("missing.ccbi", 2));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(scene->getMainRootNode());
    // The manager belongs to the main root, so it goes when the root does.
    EXPECT_FALSE(scene->getRootTimelineManager());
    EXPECT_FALSE(scene->addLayoutFile("missing.ccbi", 2));
    EXPECT_FALSE(scene->loadLayoutFile("missing.ccbi"));
    // A failed add must not leave an empty wrapper behind.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SceneLayoutTest, CreateFailsWhenTheFileCannotBeRead) {
    EXPECT_FALSE(LumoScene::create("missing.ccbi", 2));
    LayoutFile().writeTo(m_resources, "ok.ccbi");
    LumoScene* scene = LumoScene::create("ok.ccbi", 2);
    ASSERT_TRUE(scene);
    EXPECT_TRUE(scene->getRootTimelineManager()); // the reader's manager on the main root
    EXPECT_TRUE(scene->isTouchEnabled());
    EXPECT_TRUE(scene->isKeypadEnabled());
    EXPECT_FALSE(scene->isMultiTouchEnabled());
    // -1 means that no finger is being followed.
    EXPECT_EQ(scene->getTrackedTouchId(), -1);
}

TEST_F(SceneLayoutTest, MemberNamesRunAsCommandsWhileTheFileIsRead) {
    LayoutFile file;
    file.node(0, 0, 0, 10, 10, "@tag(a, b); onClick(go, 1)");
    // One "@" opens the whole text, which is then split at the semicolons. "foo" and " baz" have
    // no parentheses and fail to parse, while bar(1) parses and fails only when it is run.
    file.node(0, 20, 0, 10, 10, "@foo;bar(1); baz");
    file.node(0, 40, 0, 10, 10, "plainName");
    // A second "@" is dropped as well, giving the name "x", but a third stays in the name, so the
    // next node reports "@y".
    file.node(0, 60, 0, 10, 10, "@@x()");
    file.node(0, 80, 0, 10, 10, "@@@y()");
    file.writeTo(m_resources, "members.ccbi");

    RefPtr<RecordingScene> scene = RecordingScene::createWithFile("members.ccbi", 2);
    ASSERT_TRUE(scene);
    const auto& children = scene->getMainRootNode()->getChildren();
    ASSERT_EQ(children.size(), 5u);
    Node* tagged = children.at(0);
    EXPECT_TRUE(tagged->hasTagStr("a"));
    EXPECT_TRUE(tagged->hasTagStr("b"));
    // Nobody tagged this node as touchable by hand: running onClick adds the tag along with the
    // stored command.
    EXPECT_TRUE(tagged->hasTagStr(LumoScene::kTouchableTag));
    auto* click = dynamic_cast<LumoCommand*>(tagged->getUserObject(LumoScene::kOnClick));
    ASSERT_TRUE(click);
    // The blank after the comma is gone, so parameters are trimmed, unlike the failed pieces in
    // the log.
    EXPECT_EQ(describe(click), "onClick(go,1)");
    EXPECT_EQ(click->getNode(), tagged);
    // Failed pieces are reported untrimmed, one line each, before the rest runs; unknown
    // names are reported when they run. A plain member name is passed over silently.
    EXPECT_EQ(scene->logs,
              (std::vector<std::string>{"foo", " baz", "Unknown command : bar",
                                        "Unknown command : x", "Unknown command : @y"}));
    EXPECT_TRUE(children.at(2)->getTagStrs().empty());
}

TEST_F(SceneLayoutTest, TheOwnerHooksAnswerAsTheBaseScene) {
    RefPtr<RecordingScene> scene = RecordingScene::create();
    ASSERT_TRUE(scene);
    Node* node = Node::create();
    EXPECT_FALSE(scene->resolveMenuSelector(node, node, "any"));
    EXPECT_FALSE(scene->resolveControlSelector(node, node, "any"));
    EXPECT_FALSE(scene->assignMemberVariable(node, "notCommands", node));
    // The result tells whether the text yielded commands to run. Text without "@" and text with
    // only empty pieces both give false, so the name counts as not handled.
    EXPECT_FALSE(scene->assignMemberVariable(node, "@;;", node));
    EXPECT_TRUE(scene->assignMemberVariable(node, "@tag(t)", node));
    EXPECT_TRUE(node->hasTagStr("t"));
    // Without a main file, the scene has no root and no timelines.
    EXPECT_FALSE(scene->getMainRootNode());
    EXPECT_FALSE(scene->getRootTimelineManager());
}

} // namespace
