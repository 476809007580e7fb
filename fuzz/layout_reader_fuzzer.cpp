// libFuzzer target: the layout reader building live nodes (engine/layout/LayoutReader.h).
//
// Every input goes through the whole chain a scene uses: decoding, the loaders of the engine's
// classes, the owner's hooks, embedded files (any embedded path gives a small valid file, the
// input's own name gives the input again, so cycles are exercised), the timeline manager; a
// root that loads is put on stage, every timeline is run for a few frames and the manager is
// re-targeted onto a fresh node. The picture classes are loaded through stand-ins of their
// bases, so no GL context is needed. The sanitizers catch what slips through.
#include "engine/actions/ActionInstant.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/layout/EngineLayoutLoaders.h"
#include "engine/layout/LayoutBinary.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/TimelineManager.h"
#include "engine/scene/Director.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

class FuzzOwner : public engine::LayoutOwner {
public:
    bool assignMemberVariable(engine::Node*, const std::string& name, engine::Node* node) override {
        node->addTagStr(name);
        return true;
    }
    engine::MenuHandler resolveMenuSelector(engine::Node*, engine::Node*,
                                            const std::string& name) override {
        return name.empty() ? engine::MenuHandler() : [](engine::Ref*) {};
    }
    engine::Action* resolveCallFuncSelector(engine::Node* target,
                                            const std::string& text) override {
        if (text.size() % 2)
            return nullptr;
        return engine::CallFunc::create([target] { target->addTagStr("called"); });
    }
};

std::unique_ptr<engine::LayoutLoaderRegistry> g_registry;
std::vector<uint8_t> g_embedded;

void setUp() {
    engine::setLogToStderr(false);
    g_registry = std::make_unique<engine::LayoutLoaderRegistry>();
    engine::registerEngineLoaders(*g_registry);
    const auto colorNode = g_registry->find("ColorNode");
    const auto menuItem = g_registry->find("MenuItem");
    for (const char* name : {"Sprite", "NineSliceSprite", "Label"})
        g_registry->registerLoader(name, engine::makeLayoutLoader(colorNode, nullptr, nullptr));
    for (const char* name : {"MenuItemImage", "MenuItemSprite", "MenuItemLabel"})
        g_registry->registerLoader(name, engine::makeLayoutLoader(menuItem, nullptr, nullptr));

    engine::LayoutDocumentBuilder builder;
    const uint32_t root = builder.addNode("ColorNode");
    const uint32_t timeline = builder.addTimeline("twinkle", 0.05f);
    const uint32_t track =
        builder.addTrack(timeline, root, "rotation", engine::PropertyType::Float);
    engine::LayoutKeyframe keyframe;
    keyframe.value = 0.0f;
    builder.addKeyframe(timeline, track, keyframe);
    builder.setAutoPlayTimeline(static_cast<int32_t>(timeline));
    builder.setChainedTimeline(timeline, static_cast<int32_t>(timeline));
    g_embedded = engine::encodeLayout(builder.finish());
}

void runTimelines(engine::Node* root) {
    engine::TimelineManager* manager = engine::TimelineManager::of(root);
    if (!manager)
        std::abort(); // every loaded root carries its manager
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    root->onEnter();
    for (size_t t = 0; t < manager->getTimelineCount() && t < 8; ++t) {
        manager->runTimeline(static_cast<int>(t), t % 2 ? 0.02f : 0.0f);
        for (int frame = 0; frame < 4; ++frame)
            scheduler->update(1.0f / 60);
    }
    engine::RefPtr<engine::Node> target = engine::Node::create();
    target->onEnter();
    manager->retarget(target, manager->getFirstTimelineName());
    scheduler->update(1.0f / 60);
    target->onExit();
    target->cleanup();
    root->onExit();
    root->cleanup();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> input(data, data + size);
    // Most mutations change the length, which the size check in the header refuses first;
    // writing the real size there lets them reach the sections and the node building. Inputs
    // whose tenth byte is odd keep their own size field (wrong sizes are unit-tested).
    if (input.size() >= engine::kLayoutHeaderSize && !(input[9] & 1)) {
        const uint32_t real = static_cast<uint32_t>(input.size());
        for (int i = 0; i < 4; ++i)
            input[8 + static_cast<size_t>(i)] = static_cast<uint8_t>(real >> (8 * i));
    }
    engine::ScopedAutoreleasePool pool;
    FuzzOwner owner;
    engine::LayoutReader reader(*g_registry);
    reader.setFileSource([&input](const std::string& name, std::vector<uint8_t>& out) {
        out = name == "fuzz.ccbi" ? input : g_embedded;
        return true;
    });
    engine::RefPtr<engine::Node> root =
        reader.readBytes(input.data(), input.size(), "fuzz.ccbi", &owner, engine::Size(1024, 768));
    if (root)
        runTimelines(root);
    else if (reader.getLastError().empty())
        std::abort(); // a refused file always says why
    return 0;
}
