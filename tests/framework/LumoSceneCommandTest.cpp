// The built-in commands and the ways commands reach a scene: member names of layout files,
// callback keyframes (LumoCommandAction), menu items carrying command text, and scene code.
// Scenes run under the real director in virtual time, so timelines advance with the frames.
#include "tests/framework/SceneTestSupport.h"

#include "engine/layout/LayoutFileNode.h"
#include "engine/layout/TimelineManager.h"
#include "framework/LumoCommandAction.h"
#include "framework/LumoStringObject.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace scene_test;

namespace {

const char* const kNullSet = "!!! runLumoCommandSet : pCmdSet is null!!";

class SceneCommandTest : public FrameworkSceneTest {
protected:
    // A file whose root animates itself in two timelines, "first" and "intro"; none plays
    // on load.
    void writeTwoTimelineFile(const std::string& name) {
        LayoutFile file(50, 50);
        LayoutDocumentBuilder& b = file.builder();
        const uint32_t first = b.addTimeline("first", 1);
        b.addKeyframe(first, b.addTrack(first, 0, "position", PropertyType::Position),
                      key(0, points(0, 0)));
        const uint32_t intro = b.addTimeline("intro", 1);
        b.addKeyframe(intro, b.addTrack(intro, 0, "rotation", PropertyType::Float), key(0, 0.0f));
        file.writeTo(m_resources, name);
    }
    RecordingScene* start(const std::string& file) {
        m_scene = RecordingScene::createWithFile(file, 2);
        if (m_scene)
            run(m_scene);
        return m_scene.get();
    }
    // Runs command text with `node` as the commands' node.
    void runText(const std::string& text, Node* node) {
        std::vector<std::string> errors;
        LumoCommandSet* set = LumoCommandSet::createFromLumoCommandText(text, &errors, node);
        ASSERT_TRUE(set) << text;
        ASSERT_TRUE(errors.empty()) << text;
        m_scene->runLumoCommandSet(set);
    }
    static std::string running(Node* node) {
        TimelineManager* manager = TimelineManager::of(node);
        return manager ? manager->getRunningTimelineName() : "(no manager)";
    }

    RefPtr<RecordingScene> m_scene;
};

TEST_F(SceneCommandTest, TagThenPlayFindsTheNodeItJustTagged) {
    writeTwoTimelineFile("sub.ccbi");
    LayoutFile main;
    main.embed(0, "sub.ccbi", 0, 0, "@tag(a); play(a, intro)");
    main.embed(0, "sub.ccbi", 100, 0, "@tag(star)");
    main.embed(0, "sub.ccbi", 200, 0, "@tag(star)");
    main.writeTo(m_resources, "main.ccbi");
    ASSERT_TRUE(start("main.ccbi"));

    const auto& embedded = m_scene->getMainRootNode()->getChildren();
    ASSERT_EQ(embedded.size(), 3u);
    EXPECT_TRUE(embedded.at(0)->hasTagStr("a"));
    EXPECT_EQ(running(embedded.at(0)), "intro");
    EXPECT_EQ(running(embedded.at(1)), "");

    Node* root = m_scene->getMainRootNode();
    runText("@play(star, nothere)", root); // a timeline the nodes lack: left alone, no log
    EXPECT_EQ(running(embedded.at(1)), "");
    EXPECT_EQ(running(embedded.at(2)), "");
    runText("@play(star)", root); // only a tag: every found node's first timeline
    EXPECT_EQ(running(embedded.at(1)), "first");
    EXPECT_EQ(running(embedded.at(2)), "first");
    EXPECT_EQ(running(embedded.at(0)), "intro");
    EXPECT_TRUE(m_scene->logs.empty());

    runText("@play()", root);
    EXPECT_EQ(m_scene->logs, std::vector<std::string>{
                                 "error: play has no params. ex) play(tag,[timeline name]) "});
}

TEST_F(SceneCommandTest, UnknownNamesAndNullSetsAreReported) {
    LayoutFile().writeTo(m_resources, "plain.ccbi");
    ASSERT_TRUE(start("plain.ccbi"));
    Node* root = m_scene->getMainRootNode();
    runText("@Foo(1); (x); TAG(upper); REMOVESELF_NOT()", root);
    m_scene->runLumoCommandSet(nullptr);
    EXPECT_EQ(m_scene->logs,
              (std::vector<std::string>{"Unknown command : Foo", "Unknown command : ",
                                        "Unknown command : REMOVESELF_NOT", kNullSet}));
    EXPECT_TRUE(root->hasTagStr("upper"));

    // tag does nothing on the scene itself; play and motion without a node find nothing.
    runText("@tag(scene)", m_scene);
    EXPECT_FALSE(m_scene->hasTagStr("scene"));
    m_scene->logs.clear();
    runText("@play(x); motion(file.ccbi, x); removeself(); onClick(y)", nullptr);
    EXPECT_TRUE(m_scene->logs.empty());
}

TEST_F(SceneCommandTest, RemoveselfOnAnEmbeddedRootTakesTheWholeEmbeddedFile) {
    // The embedded file removes itself from a callback keyframe of its auto-play timeline.
    LayoutFile gone(40, 40);
    gone.node(0, 0, 0, 10, 10, "@onClick(inside)");
    const uint32_t t = gone.builder().addTimeline("t", 0.5f);
    gone.builder().addCallback(t, 0.1f, "@removeself()");
    gone.builder().setAutoPlayTimeline(static_cast<int32_t>(t));
    gone.writeTo(m_resources, "gone.ccbi");
    LayoutFile holder;
    holder.embed(0, "gone.ccbi", 10, 10);
    holder.node(0, 100, 100, 10, 10, "stay");
    holder.writeTo(m_resources, "holder.ccbi");
    ASSERT_TRUE(start("holder.ccbi"));
    Node* root = m_scene->getMainRootNode();
    ASSERT_EQ(root->getChildrenCount(), 2u);

    runFrames(10);
    ASSERT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(root->getChildren().at(0)->getPosition(), Vec2(100, 100));
    EXPECT_EQ(m_scene->ran, (std::vector<std::string>{"onClick(inside)", "removeself()"}));

    // A root still held by its embedded-file node takes that node with it.
    Node* container = Node::create();
    root->addChild(container);
    LayoutFileNode* placeholder = LayoutFileNode::create();
    container->addChild(placeholder);
    Node* embeddedRoot = Node::create();
    placeholder->addChild(embeddedRoot);
    runText("@removeself()", embeddedRoot);
    EXPECT_EQ(container->getChildrenCount(), 0u);
    EXPECT_EQ(embeddedRoot->getParent(), placeholder);

    // Any other node just leaves its parent.
    Node* child = Node::create();
    container->addChild(child);
    runText("@removeself()", child);
    EXPECT_EQ(container->getChildrenCount(), 0u);
}

TEST_F(SceneCommandTest, ASetRunsOnAfterItsFirstCommandRemovedTheirNode) {
    // In a file: the member name removes its node while the file is still being read.
    LayoutFile file;
    const uint32_t leaving = file.node(0, 0, 0, 10, 10, "@removeself(); tag(gone); onClick(x)");
    file.node(leaving, 0, 0, 5, 5, "@tag(child)");
    file.node(0, 20, 0, 10, 10, "kept");
    file.writeTo(m_resources, "leaving.ccbi");
    ASSERT_TRUE(start("leaving.ccbi"));
    EXPECT_EQ(m_scene->getMainRootNode()->getChildrenCount(), 1u);
    EXPECT_EQ(m_scene->ran,
              (std::vector<std::string>{"removeself()", "tag(gone)", "onClick(x)", "tag(child)"}));

    // From code, on a node only the tree holds: the set keeps it for the rest of the frame.
    Node* node = nullptr;
    {
        ScopedAutoreleasePool pool;
        node = Node::create();
        m_scene->getMainRootNode()->addChild(node);
    }
    ASSERT_EQ(node->getReferenceCount(), 1u);
    runText("@removeself(); tag(gone); onClick(x)", node);
    EXPECT_FALSE(node->getParent());
    EXPECT_TRUE(node->hasTagStr("gone"));
    EXPECT_TRUE(node->getUserObject(LumoScene::kOnClick));
    EXPECT_TRUE(AutoreleasePool::current().contains(node));
    runFrames(1); // freed with the frame's pool
}

TEST_F(SceneCommandTest, MotionMapsATimelineOfAMotionFileOntoTheTaggedNodes) {
    // One animated node ("mover") in two timelines.
    LayoutFile wave(10, 10);
    const uint32_t mover = wave.node(0, 0, 0, 10, 10);
    LayoutDocumentBuilder& w = wave.builder();
    const uint32_t waveTimeline = w.addTimeline("wave", 1);
    const uint32_t track = w.addTrack(waveTimeline, mover, "position", PropertyType::Position);
    w.addKeyframe(waveTimeline, track, key(0, points(0, 0)));
    w.addKeyframe(waveTimeline, track, key(1, points(100, 0)));
    const uint32_t hop = w.addTimeline("hop", 1);
    w.addKeyframe(hop, w.addTrack(hop, mover, "position", PropertyType::Position),
                  key(0, points(0, 0)));
    wave.writeTo(m_resources, "motion/wave.ccbi");
    // Two animated nodes: cannot be mapped onto one.
    LayoutFile two(10, 10);
    LayoutDocumentBuilder& b = two.builder();
    const uint32_t twoTimeline = b.addTimeline("wave", 1);
    for (int i = 0; i < 2; ++i) {
        const uint32_t n = two.node(0, 0, 0, 10, 10);
        b.addKeyframe(twoTimeline, b.addTrack(twoTimeline, n, "position", PropertyType::Position),
                      key(0, points(0, 0)));
    }
    two.writeTo(m_resources, "motion/two.ccbi");

    LayoutFile main;
    for (float x : {10.0f, 300.0f}) {
        const uint32_t dancer = main.node(0, x, 10, 10, 10);
        main.builder().addProperty(dancer, "extTags", main.builder().text("dancer"));
    }
    main.writeTo(m_resources, "stage.ccbi");
    ASSERT_TRUE(start("stage.ccbi"));
    Node* root = m_scene->getMainRootNode();

    struct Case {
        const char* text;
        std::vector<std::string> logs;
        bool maps; // the dancers run the wave timeline afterwards
    };
    const Case cases[] = {
        {"@motion(motion/wave.ccbi#nope, dancer)",
         {"motion/wave.ccbi has no \"nope\" timeline", "motion/wave.ccbi has no \"nope\" timeline"},
         false},
        {"@motion(motion/two.ccbi#wave, dancer)",
         {"motion/two.ccbi motion map failed", "motion/two.ccbi motion map failed"},
         false},
        {"@motion(motion/none.ccbi#wave, dancer)",
         {"motion/none.ccbi#wave : not exist", "motion/none.ccbi#wave : not exist"},
         false},
        {"@motion(motion/wave.ccbi, dancer)", {}, false}, // no name and no auto-play: quiet
        {"@motion(motion/wave.ccbi#wave)", {}, false},    // no tag: nothing happens
        {"@motion(motion/wave.ccbi#wave, dancer)", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_scene->logs.clear();
        runText(c.text, root);
        EXPECT_EQ(m_scene->logs, c.logs);
        for (const auto& dancer : root->getChildren()) {
            auto* manager = dynamic_cast<TimelineManager*>(
                dancer->getUserObject(TimelineManager::kMotionUserObject));
            EXPECT_EQ(manager && manager->getRunningTimelineName() == "wave", c.maps);
        }
    }
    // The mapped timeline moves the dancers themselves, frame by frame.
    runFrames(30);
    for (const auto& dancer : root->getChildren())
        EXPECT_NEAR(dancer->getPositionX(), 50, 2);
}

TEST_F(SceneCommandTest, CommandsThatLoadOrRestartTheirOwnFileAreStoppedAndTheSceneGoesOn) {
    // Each case writes its files, starts a scene on "loop.ccbi" and expects the loop to be
    // logged with the file's name; the scene runs on afterwards.
    struct Case {
        const char* name;
        std::function<void(framework_test::TemporaryResources&)> write;
        const char* logged; // a fragment of an engine log line or of a scene log
    };
    auto timelinesPlayingEachOther =
        [](const std::vector<std::pair<const char*, const char*>>& plays) {
            return [plays](framework_test::TemporaryResources& resources) {
                LayoutFile file(50, 50);
                LayoutDocumentBuilder& b = file.builder();
                b.addProperty(0, "extTags", b.text("r"));
                for (const auto& [timeline, plays] : plays) {
                    const uint32_t t = b.addTimeline(timeline, 1);
                    b.addCallback(t, 0, std::string("@play(r, ") + plays + ")");
                }
                b.setAutoPlayTimeline(0);
                file.writeTo(resources, "loop.ccbi");
            };
        };
    auto filesMovingEachOther = [](const std::vector<std::pair<const char*, const char*>>& files) {
        return [files](framework_test::TemporaryResources& resources) {
            for (const auto& [name, motion] : files) {
                LayoutFile file(50, 50);
                file.node(0, 0, 0, 10, 10, std::string("@tag(me); motion(") + motion + ", me)");
                file.writeTo(resources, name);
            }
        };
    };
    const Case cases[] = {
        {"a callback at time 0 plays its own timeline", timelinesPlayingEachOther({{"t", "t"}}),
         "loop.ccbi"},
        {"two timelines of a file start each other at time 0",
         timelinesPlayingEachOther({{"t", "u"}, {"u", "t"}}), "loop.ccbi"},
        {"a motion command names the file it is in",
         filesMovingEachOther({{"loop.ccbi", "loop.ccbi"}}), "loop.ccbi"},
        {"two files name each other in motion commands",
         filesMovingEachOther({{"loop.ccbi", "other.ccbi"}, {"other.ccbi", "loop.ccbi"}}),
         "other.ccbi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LogCapture log;
        c.write(m_resources);
        m_scene = RecordingScene::createWithFile("loop.ccbi", 2);
        ASSERT_TRUE(m_scene);
        enterScene(m_scene);
        runFrames(1);
        bool logged = log.containsFragment(c.logged);
        for (const std::string& line : m_scene->logs)
            logged = logged || line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(logged);
        runFrames(70); // past the end of the timelines: nothing more to stop
        EXPECT_TRUE(m_scene->isRunning());
    }
}

TEST_F(SceneCommandTest, CallbackKeyframesRunTheirCommandsWhenTheTimelineReachesThem) {
    LayoutFile file;
    LayoutDocumentBuilder& b = file.builder();
    const uint32_t intro = b.addTimeline("intro", 0.5f);
    b.addCallback(intro, 0.1f, "@tag(called); bogus()");
    b.addCallback(intro, 0.2f, "plain text");
    b.addCallback(intro, 0.3f, "@ok(); broken(");
    b.setAutoPlayTimeline(static_cast<int32_t>(intro));
    file.writeTo(m_resources, "callbacks.ccbi");
    ASSERT_TRUE(start("callbacks.ccbi"));
    // Parse errors are reported while the file is read.
    EXPECT_EQ(m_scene->logs, std::vector<std::string>{" broken("});
    EXPECT_FALSE(m_scene->getMainRootNode()->hasTagStr("called"));

    m_scene->logs.clear();
    runFrames(8); // 0.133 s
    EXPECT_TRUE(m_scene->getMainRootNode()->hasTagStr("called"));
    EXPECT_EQ(m_scene->logs, std::vector<std::string>{"Unknown command : bogus"});
    runFrames(12); // 0.333 s
    EXPECT_EQ(m_scene->logs, (std::vector<std::string>{"Unknown command : bogus", kNullSet,
                                                       "Unknown command : ok"}));
}

TEST_F(SceneCommandTest, CommandActionsCopyAndNeverOutliveTheirScene) {
    RefPtr<RecordingScene> scene = RecordingScene::create();
    RefPtr<Node> node = Node::create();
    LumoCommandSet* set = LumoCommandSet::createFromLumoCommandText("@tag(t)", nullptr, node);
    RefPtr<LumoCommandAction> action = LumoCommandAction::create(scene, set);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->getScene(), scene.get());
    EXPECT_EQ(action->getCommandSet(), set);
    RefPtr<LumoCommandAction> copy = action->clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getScene(), scene.get());
    EXPECT_EQ(copy->getCommandSet(), set);
    copy->execute();
    EXPECT_TRUE(node->hasTagStr("t"));
    EXPECT_FALSE(LumoCommandAction::create(nullptr, set));

    // The action does not keep the scene alive, and does nothing once it is gone.
    scene.reset();
    runFrames(1); // drains the pool that still held the scene
    EXPECT_FALSE(action->getScene());
    node->removeTagStr("t");
    action->execute();
    EXPECT_FALSE(node->hasTagStr("t"));
}

TEST_F(SceneCommandTest, MenuItemCommandTextRunsAtTheNextActionStep) {
    LayoutFile().writeTo(m_resources, "plain.ccbi");
    ASSERT_TRUE(start("plain.ccbi"));
    Node* root = m_scene->getMainRootNode();

    Node* item = Node::create();
    root->addChild(item);
    item->setUserObject(LumoScene::kSelector2LumoCmd, LumoStringObject::create("@tag(menu)"));
    m_scene->onMenuItemSector2LumoCommandAction(item);
    EXPECT_FALSE(item->hasTagStr("menu"));
    runFrames(1);
    EXPECT_TRUE(item->hasTagStr("menu"));

    // An item removed before the step still gets its commands, safely.
    Node* leaving = nullptr;
    {
        ScopedAutoreleasePool pool;
        leaving = Node::create();
        root->addChild(leaving);
    }
    leaving->setUserObject(LumoScene::kSelector2LumoCmd, LumoStringObject::create("@tag(late)"));
    m_scene->onMenuItemSector2LumoCommandAction(leaving);
    leaving->removeFromParent();
    m_scene->ran.clear();
    runFrames(1);
    EXPECT_EQ(m_scene->ran, std::vector<std::string>{"tag(late)"});

    // Text that is no set reports the null set when the action runs; senders without text,
    // or that are no nodes, do nothing.
    item->setUserObject(LumoScene::kSelector2LumoCmd, LumoStringObject::create("no command"));
    m_scene->onMenuItemSector2LumoCommandAction(item);
    m_scene->onMenuItemSector2LumoCommandAction(root);
    m_scene->onMenuItemSector2LumoCommandAction(LumoStringObject::create("@tag(x)"));
    m_scene->onMenuItemSector2LumoCommandAction(nullptr);
    runFrames(1);
    EXPECT_EQ(m_scene->logs, std::vector<std::string>{kNullSet});
}

} // namespace
