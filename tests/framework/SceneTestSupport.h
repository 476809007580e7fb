// Shared pieces of the scene-framework tests: layout files built in the test and written to a
// temporary resource folder, a LumoScene that records its hooks, and a fixture that runs the
// real director in virtual time on a headless surface (design 1024 x 768 on 256 x 192 view
// pixels, so one view pixel is four design points) with a known dpi.
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/layout/LayoutBinary.h"
#include "engine/layout/LayoutDocument.h"
#include "engine/platform/Device.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/testing/SceneTest.h"
#include "framework/LumoPopupScene.h"
#include "framework/LumoScene.h"
#include "tests/framework/TemporaryResources.h"
#include "widgets/LumoWidgets.h"

#include <functional>
#include <string>
#include <vector>

namespace scene_test {

inline engine::LayoutPosition points(float x, float y) {
    return engine::LayoutPosition{x, y, engine::LengthUnit::Points, engine::LengthUnit::Points};
}
inline engine::LayoutSize size(float w, float h) {
    return engine::LayoutSize{w, h, engine::LengthUnit::Points, engine::LengthUnit::Points};
}
inline engine::LayoutSize percentSize(float w, float h) {
    return engine::LayoutSize{w, h, engine::LengthUnit::Percent, engine::LengthUnit::Percent};
}
inline engine::LayoutKeyframe key(float time, const engine::PropertyValue& value) {
    engine::LayoutKeyframe keyframe;
    keyframe.time = time;
    keyframe.value = value;
    keyframe.easing = engine::Easing::Linear;
    return keyframe;
}

// A layout file under construction: nodes with a rectangle, a member name and string tags.
class LayoutFile {
public:
    // The root: a plain node of `w` x `h` points.
    explicit LayoutFile(float w = 1024, float h = 768, const std::string& member = {})
        : LayoutFile(size(w, h), member) {}
    // The root with a size of its own kind (percent of the parent size, say).
    explicit LayoutFile(const engine::LayoutSize& rootSize, const std::string& member = {}) {
        m_builder.addNode("Node", member);
        m_builder.addProperty(0, "contentSize", rootSize);
    }
    // A node of `className` at (x, y) (its bottom-left corner) of w x h points.
    uint32_t node(uint32_t parent, float x, float y, float w, float h,
                  const std::string& member = {}, const std::string& className = "Node") {
        const uint32_t index = m_builder.addNode(className, member, static_cast<int32_t>(parent));
        m_builder.addProperty(index, "position", points(x, y));
        m_builder.addProperty(index, "contentSize", size(w, h));
        return index;
    }
    // An embedded file at (x, y).
    uint32_t embed(uint32_t parent, const std::string& file, float x, float y,
                   const std::string& member = {}) {
        const uint32_t index =
            m_builder.addNode("LayoutFileNode", member, static_cast<int32_t>(parent));
        m_builder.addProperty(index, "position", points(x, y));
        m_builder.addProperty(index, "file", engine::LayoutFileRef{m_builder.intern(file)});
        return index;
    }
    engine::LayoutDocumentBuilder& builder() { return m_builder; }

    // Writes the encoded file to `resources` as `name`.
    void writeTo(framework_test::TemporaryResources& resources, const std::string& name) {
        const std::vector<uint8_t> bytes = engine::encodeLayout(m_builder.finish());
        resources.write(name, std::string(bytes.begin(), bytes.end()));
    }

private:
    engine::LayoutDocumentBuilder m_builder;
};

// One hook call of a RecordingScene.
struct Event {
    std::string kind; // "touch", "down", "click", "fling"
    engine::Node* node = nullptr;
    std::string command; // the command's name and arguments: "onClick(a,b)"
    int phase = -1;
};

inline std::string describe(const LumoCommand* command) {
    if (!command)
        return "(none)";
    std::string text = command->getName() + "(";
    for (size_t i = 0; i < command->getArgumentCount(); ++i)
        text += (i ? "," : "") + command->getArgument(i);
    return text + ")";
}

// Records every event hook and every diagnostic.
template <typename Base>
class Recording : public Base {
public:
    static Recording* create() {
        auto* scene = new Recording();
        scene->autorelease();
        return scene->init() ? scene : nullptr;
    }
    static Recording* createWithFile(const std::string& file, int mode) {
        return make([&](Recording* scene) { return scene->initWithLayoutFile(file, mode); });
    }
    // A scene initialised by `init(scene)` (initWithConfig for popups).
    template <typename Init>
    static Recording* make(Init&& init) {
        auto* scene = new Recording();
        scene->autorelease();
        return init(scene) ? scene : nullptr;
    }

    void showLog(const std::string& text) override { logs.push_back(text); }
    void runLumoCommand(LumoCommand* command) override {
        ran.push_back(describe(command));
        Base::runLumoCommand(command);
    }
    void onTouchEvent(engine::Node* node, engine::Touch*, int phase) override {
        record({"touch", node, {}, phase});
    }
    void onTouchDownEvent(engine::Node* node, LumoCommand* command, engine::Touch*) override {
        record({"down", node, describe(command)});
    }
    void onClickEvent(engine::Node* node, LumoCommand* command, engine::Touch*) override {
        record({"click", node, describe(command)});
    }
    void onFlingEvent(engine::Node* node, LumoCommand* command, engine::Touch*) override {
        record({"fling", node, describe(command)});
    }
    void onBackClicked() override {
        ++backKeys;
        if (popOnBack)
            Base::onBackClicked();
    }

    // The commands of the events of `kind`, in order.
    std::vector<std::string> commandsOf(const std::string& kind) const {
        std::vector<std::string> out;
        for (const Event& event : events)
            if (event.kind == kind)
                out.push_back(event.command);
        return out;
    }
    // The touch phases, in order.
    std::vector<int> phases() const {
        std::vector<int> out;
        for (const Event& event : events)
            if (event.kind == "touch")
                out.push_back(event.phase);
        return out;
    }
    // The kinds of all events except touches, in order.
    std::vector<std::string> gestures() const {
        std::vector<std::string> out;
        for (const Event& event : events)
            if (event.kind != "touch")
                out.push_back(event.kind + " " + event.command);
        return out;
    }

    void record(const Event& event) {
        events.push_back(event);
        if (react)
            react(event);
    }

    std::vector<Event> events;
    // Called after each event is recorded (a handler that closes a popup, say).
    std::function<void(const Event&)> react;
    std::vector<std::string> logs;
    std::vector<std::string> ran; // every command run, in order
    int backKeys = 0;
    bool popOnBack = false;

protected:
    Recording() = default;
};

using RecordingScene = Recording<LumoScene>;
using RecordingPopup = Recording<LumoPopupScene>;

// A layer that claims every touch it is asked about and counts what reaches it.
class CountingLayer : public engine::Layer {
public:
    static CountingLayer* create(int priority) {
        auto* layer = new CountingLayer();
        layer->init();
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    void onBackClicked() override { ++backKeys; }
    int began = 0;
    int backKeys = 0;
};

class FrameworkSceneTest : public engine::testkit::SceneTest {
protected:
    static constexpr float kDpi = 144; // click threshold 12 * 144 / 72 = 24 view pixels

    int surfaceWidth() const override { return 256; }
    int surfaceHeight() const override { return 192; }
    engine::Size designSize() const override { return engine::Size(1024, 768); }

    void SetUp() override {
        SceneTest::SetUp();
        engine::Device::setDpi(kDpi);
        LumoWidgets::installSystemClasses(); // as the app does at start
    }
    void TearDown() override {
        engine::Device::setDpi(0);
        SceneTest::TearDown();
    }

    // Runs `scene` and the frames that make it the running scene with its transition done.
    void run(engine::Scene* scene) {
        director()->runWithScene(scene);
        runFrames(1);
    }
    // A tap (press and release at one place) at a design point.
    void tap(engine::Vec2 design, int id = 1) {
        touchBegin(id, designToView(design));
        touchEnd(id, designToView(design));
    }
    // Press at a design point, release `dx`, `dy` view pixels away.
    void drag(engine::Vec2 design, float dx, float dy, int id = 1) {
        const engine::Vec2 start = designToView(design);
        touchBegin(id, start);
        touchEnd(id, engine::Vec2(start.x + dx, start.y + dy));
    }

    framework_test::TemporaryResources m_resources;
};

} // namespace scene_test
