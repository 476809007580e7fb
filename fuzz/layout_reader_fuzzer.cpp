// libFuzzer target: the layout reader building live nodes (engine/layout/LayoutReader.h) for a
// scene of the framework, which runs the commands of what it loads.
//
// Every input goes through the whole chain a scene uses: decoding, the loaders of the engine's
// classes, the scene's hooks (member names and callback keyframes are command text that runs:
// tags, plays, motion files loaded through LumoUtil, removals), embedded files (any embedded
// path gives a small valid file, the input's own name gives the input again, so cycles are
// exercised), the timeline manager; a root that loads is put on stage, every timeline is run
// for a few frames and the manager is re-targeted onto a fresh node. Files the commands load
// by name come from a folder holding the input as "fuzz.ccbi", so a command may load the file
// it is in. The picture classes are loaded through stand-ins of their bases, so no GL context
// is needed. The sanitizers catch what slips through.
#include "engine/actions/ActionInstant.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/layout/EngineLayoutLoaders.h"
#include "engine/layout/LayoutBinary.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/TimelineManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "framework/LumoScene.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A scene that owns what it reads, as every screen does; its diagnostics go nowhere.
class FuzzScene : public LumoScene {
public:
    static FuzzScene* create() {
        auto* scene = new FuzzScene();
        scene->autorelease();
        return scene->init() ? scene : nullptr;
    }
};

std::vector<uint8_t> g_embedded;
std::string g_folder; // where commands find "fuzz.ccbi"

void setUp() {
    engine::setLogToStderr(false);
    // The scene's own loads read through the shared registry: its picture classes get the
    // stand-ins too.
    engine::LayoutLoaderRegistry& registry = engine::LayoutLoaderRegistry::shared();
    const auto colorNode = registry.find("ColorNode");
    const auto menuItem = registry.find("MenuItem");
    for (const char* name : {"Sprite", "NineSliceSprite", "Label"})
        registry.registerLoader(name, engine::makeLayoutLoader(colorNode, nullptr, nullptr));
    for (const char* name : {"MenuItemImage", "MenuItemSprite", "MenuItemLabel"})
        registry.registerLoader(name, engine::makeLayoutLoader(menuItem, nullptr, nullptr));

    char folder[] = "/tmp/playroom-layout-fuzz-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    g_folder = folder;
    engine::FileUtils::getInstance().setSearchPaths({g_folder + "/"});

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
    engine::FileUtils& files = engine::FileUtils::getInstance();
    if (!files.writeFileAtomically(g_folder + "/fuzz.ccbi", input))
        std::abort();
    engine::RefPtr<FuzzScene> scene = FuzzScene::create();
    if (!scene)
        std::abort();
    engine::LayoutReader reader(engine::LayoutLoaderRegistry::shared());
    reader.setFileSource([&input](const std::string& name, std::vector<uint8_t>& out) {
        out = name == "fuzz.ccbi" ? input : g_embedded;
        return true;
    });
    engine::RefPtr<engine::Node> root = reader.readBytes(input.data(), input.size(), "fuzz.ccbi",
                                                         scene.get(), engine::Size(1024, 768));
    if (root)
        runTimelines(root);
    else if (reader.getLastError().empty())
        std::abort(); // a refused file always says why
    return 0;
}
