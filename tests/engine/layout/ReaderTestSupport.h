// Shared pieces of the layout reader and timeline tests: in-memory layout files built with the
// document builder and the encoder, an owner that records its hooks, sprite frames to load,
// and a scene-test fixture (director in virtual time on a headless surface) that reads them.
#pragma once

#include "engine/actions/ActionInstant.h"
#include "engine/layout/LayoutBinary.h"
#include "engine/layout/LayoutOwner.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/TimelineManager.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/SceneTest.h"

#include <map>
#include <string>
#include <vector>

namespace layout_reader_test {

// Keyframe helper.
inline engine::LayoutKeyframe key(float time, const engine::PropertyValue& value,
                                  engine::Easing easing = engine::Easing::Linear, float rate = 0) {
    // The easing shapes the stretch from this keyframe to the next one, so on the last keyframe of
    // a track it has nothing to act on.
    engine::LayoutKeyframe keyframe;
    keyframe.time = time;
    keyframe.value = value;
    keyframe.easing = easing;
    keyframe.easingRate = rate;
    return keyframe;
}
inline engine::LayoutPosition points(float x, float y) {
    return engine::LayoutPosition{x, y, engine::LengthUnit::Points, engine::LengthUnit::Points};
}

// Records the owner hooks in the order they arrive ("member a", "selector s", "callback t").
class RecordingOwner : public engine::LayoutOwner {
public:
    // `events` and `targets` grow by one in each of the three hooks, so equal indices belong
    // together. memberNodes, childCountAtHook and hadParentAtHook grow in the member hook alone
    // and line up with each other, not with `events`.
    std::vector<std::string> events;
    // Plain pointers that keep nothing alive: follow them only while the loaded tree exists.
    std::vector<engine::Node*> memberNodes;
    std::vector<engine::Node*> targets;
    // What each member node looked like when its hook ran.
    std::vector<size_t> childCountAtHook;
    std::vector<bool> hadParentAtHook;
    // Counts callback actions that ran. Resolving a callback adds to `events` but not to this.
    int callbackRuns = 0;
    std::vector<std::string> callbackTexts;
    std::vector<int> clickedItems;

    bool assignMemberVariable(engine::Node* target, const std::string& name,
                              engine::Node* node) override {
        events.push_back("member " + name);
        memberNodes.push_back(node);
        targets.push_back(target);
        childCountAtHook.push_back(node->getChildrenCount());
        // The target itself counts as having a parent, since it may be a root that has not been
        // added to anything yet.
        hadParentAtHook.push_back(node->getParent() != nullptr || node == target);
        return true;
    }
    engine::MenuHandler resolveMenuSelector(engine::Node* target, engine::Node* item,
                                            const std::string& name) override {
        events.push_back("selector " + name);
        targets.push_back(target);
        // The tag is copied now, so the handler does not need the item later. It does hold `this`,
        // so the owner must outlive any click.
        const int tag = item->getTag();
        return [this, tag](engine::Ref*) { clickedItems.push_back(tag); };
    }
    engine::Action* resolveCallFuncSelector(engine::Node* target,
                                            const std::string& text) override {
        events.push_back("callback " + text);
        targets.push_back(target);
        // Runs when the timeline reaches the keyframe, long after this hook returned; the owner
        // must still exist then.
        return engine::CallFunc::create([this, text] {
            ++callbackRuns;
            callbackTexts.push_back(text);
        });
    }
};

class ReaderTest : public engine::testkit::SceneTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the frame cache is filled and
        // emptied in between.
        SceneTest::SetUp();
        for (const auto& [name, color] : std::map<std::string, engine::Color4B>{
                 {"red.png", {255, 0, 0, 255}}, {"blue.png", {0, 0, 255, 255}}}) {
            std::vector<uint8_t> pixels;
            // 8 x 4 pixels of 4 bytes each, 128 bytes of one colour.
            for (int i = 0; i < 8 * 4; ++i)
                for (uint8_t c : {color.r, color.g, color.b, color.a})
                    pixels.push_back(c);
            auto texture = engine::makeRef<engine::Texture2D>();
            ASSERT_TRUE(texture->initWithRgbaPixels(pixels.data(), 8, 4, true));
            engine::SpriteFrameCache::getInstance().addSpriteFrame(
                engine::SpriteFrame::createWithTexture(texture), name);
        }
        // The source looks into m_files at the time of the read, so files added or altered after
        // SetUp are found. An unknown name returns false and leaves `out` untouched.
        m_reader.setFileSource([this](const std::string& name, std::vector<uint8_t>& out) {
            const auto found = m_files.find(name);
            if (found == m_files.end())
                return false;
            out = found->second;
            return true;
        });
    }
    void TearDown() override {
        // The cache is shared by the whole process; without this the frames would remain for the
        // next test.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        SceneTest::TearDown();
    }

    void addFile(const std::string& name, const engine::LayoutDocument& document) {
        // Encoded at once: later changes to the document have no effect, and a second file of the
        // same name replaces the first.
        m_files[name] = engine::encodeLayout(document);
    }
    void addFile(const std::string& name, engine::LayoutDocumentBuilder& builder) {
        addFile(name, builder.finish());
    }
    // Takes the bytes unchecked, so a test can supply a file that is no valid layout.
    void addBytes(const std::string& name, std::vector<uint8_t> bytes) {
        m_files[name] = std::move(bytes);
    }
    // Refers to the stored bytes, so an edit shows in the next load. An unknown name creates an
    // empty file, which the source then reports as found.
    std::vector<uint8_t>& bytesOf(const std::string& name) { return m_files[name]; }

    // The fixture does not hold the returned root. Pass it to show() or keep it in a RefPtr before
    // any frame runs.
    engine::Node* load(const std::string& name, engine::LayoutOwner* owner = nullptr,
                       engine::Size parentSize = engine::Size(1024, 768)) {
        return m_reader.read(name, owner, parentSize);
    }
    // A running scene holding `root`, so that its timelines advance with the frames.
    void show(engine::Node* root) {
        engine::RefPtr<engine::Node> keep(root); // a first frame drains the autorelease pool
        // The scene is made on the first call and shared by later ones. Its first frame runs
        // before `root` is added, so the root's timelines have not advanced when show() returns.
        if (!m_scene) {
            m_scene = engine::Scene::create();
            director()->runWithScene(m_scene);
            runFrames(1);
        }
        m_scene->addChild(root);
    }

    engine::LayoutReader m_reader;
    std::map<std::string, std::vector<uint8_t>> m_files;
    engine::RefPtr<engine::Scene> m_scene;
};

} // namespace layout_reader_test
