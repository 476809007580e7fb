// The desktop app's test scene as the build made it: the layout file
// "testscene/test_scene.ccbi" read from the build's resource folder (PLAYROOM_RESOURCES when
// set, else the folder this program was built with), with the resource search order the app
// uses: on a frame at least 1536 pixels wide the double-resolution pictures, and for
// "testscene-ko" the Korean ones. No owner: the buttons do nothing here, the star bounces.
#include "engine/base/Log.h"
#include "engine/demo/DemoSamples.h"
#include "engine/layout/LayoutReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"

#include <cstdlib>
#include <string>
#include <vector>

#ifndef PLAYROOM_DEMO_RESOURCE_DIR
#define PLAYROOM_DEMO_RESOURCE_DIR ""
#endif

namespace engine::demo {
namespace {

constexpr const char* kLayoutFile = "testscene/test_scene.ccbi";

void useBuiltResources(const std::string& language) {
    FileUtils& files = FileUtils::getInstance();
    if (!std::getenv("PLAYROOM_RESOURCES") && PLAYROOM_DEMO_RESOURCE_DIR[0] != '\0')
        files.setResourceRoot(PLAYROOM_DEMO_RESOURCE_DIR);
    const bool highResolution =
        Director::getInstance()->getOpenGLView()->getFrameSize().width >= 1536;
    std::vector<SearchResolution> order;
    if (highResolution)
        order.push_back({"res-" + language + "-ipadhd", 2.0f});
    order.push_back({"res-" + language, 1.0f});
    if (highResolution)
        order.push_back({"res-ipadhd", 2.0f});
    files.setSearchResolutions(order);
}

Scene* buildTestScene(const std::string& language) {
    useBuiltResources(language);
    Scene* scene = Scene::create();
    LayoutReader reader;
    if (Node* root = reader.read(kLayoutFile, nullptr, Director::getInstance()->getWinSize()))
        scene->addChild(root);
    else
        logPrint(LogPriority::Error, "demo", "%s: %s (is the resource folder %s built?)",
                 kLayoutFile, reader.getLastError().c_str(),
                 FileUtils::getInstance().getResourceRoot().c_str());
    return scene;
}

const DemoSampleRegistration
    testScene("testscene", "the desktop app's test scene from the built resource folder",
              [] { return buildTestScene("en"); });
const DemoSampleRegistration testSceneKo("testscene-ko",
                                         "the same with the Korean pictures (res-ko)",
                                         [] { return buildTestScene("ko"); });

} // namespace
} // namespace engine::demo
