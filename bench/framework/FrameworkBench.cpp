// Scene framework benchmarks at 1366 × 768 on the headless surface, one "FIGURE <name> <value>"
// line per figure:
//   framework.hittest_vs_tree_walk      finding the touched node in a 3,000-node scene ÷ one
//                                       plain walk over the same nodes (the framework's
//                                       search for a string tag that no node carries)
//   framework.clip_vs_unclipped         a frame with a stencil-clipped layer of 500 sprites ÷
//                                       the same frame unclipped (best of several runs each)
//   framework.crossfade_peak_textures   the peak texture memory during a cross-fade ÷ (two
//                                       window-sized snapshots + the incoming scene's own
//                                       textures)
#include "bench/support/Figure.h"
#include "engine/base/Create.h"
#include "engine/image/Image.h"
#include "engine/input/Touch.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLSurface.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "framework/LumoScene.h"
#include "framework/LumoTransitionCrossFade.h"
#include "framework/LumoUtil.h"
#include "widgets/LumoClipLayer.h"
#include "widgets/LumoWidgets.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;

namespace {

using bench::figure;

constexpr int kWidth = 1366;
constexpr int kHeight = 768;

// A picture file of its own for every name, so that each one becomes a texture of its own.
std::string writePicture(const std::filesystem::path& folder, const std::string& name, int size,
                         uint8_t shade) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = shade;
        pixels[i + 1] = static_cast<uint8_t>(255 - shade);
        pixels[i + 2] = static_cast<uint8_t>(i / 4 % 251);
        pixels[i + 3] = 255;
    }
    Image image;
    image.initWithPixels(size, size, true, std::move(pixels));
    const std::string path = (folder / name).string();
    image.saveToFile(path);
    return path;
}

void runFrames(int count) {
    for (int i = 0; i < count; ++i)
        Director::getInstance()->mainLoop();
}

// --- hittest_vs_tree_walk ------------------------------------------------------------------

class BenchScene : public LumoScene {
public:
    static BenchScene* create() {
        auto* scene = new BenchScene();
        return finishCreate(scene, scene->init());
    }
};

// 30 panels of 100 nodes; every tenth node is touchable. The touch lands on the first panel,
// drawn first, so the search has to pass every panel drawn above it.
void buildHitTestTree(Node* root) {
    for (int panel = 0; panel < 30; ++panel) {
        Node* group = Node::create();
        group->setContentSize({300, 300});
        group->setPosition(
            {float(panel % 6) * 200 + (panel == 0 ? 0 : 400), float(panel / 6) * 120});
        root->addChild(group);
        for (int i = 0; i < 99; ++i) {
            Node* leaf = Node::create();
            leaf->setContentSize({20, 20});
            leaf->setPosition({float(i % 10) * 25, float(i / 10) * 25});
            if (i % 10 == 0)
                leaf->addTagStr(LumoScene::kTouchableTag);
            group->addChild(leaf);
        }
    }
}

long countNodes(const Node* node) {
    long count = 1;
    for (const RefPtr<Node>& child : node->getChildren())
        count += countNodes(child.get());
    return count;
}

template <typename Work>
double bestPerCall(int calls, Work work) {
    double best = 1e9;
    for (int run = 0; run < 9; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i)
            work();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best / calls;
}

void hitTestVsTreeWalk() {
    RefPtr<BenchScene> scene = BenchScene::create();
    buildHitTestTree(scene);
    const long nodes = countNodes(scene);
    // Leaf 0 of panel 0 sits at (0, 0)-(20, 20): touch its middle.
    auto touch = makeRef<Touch>(0, Vec2(10, kHeight - 10)); // view pixels: y down
    Node* hit = scene->findTouchableTopObject(touch);
    if (!hit || !hit->hasTagStr(LumoScene::kTouchableTag)) {
        std::fprintf(stderr, "bench-framework: the touch found no touchable node\n");
        return;
    }
    volatile long sink = 0;
    const double find =
        bestPerCall(200, [&] { sink = sink + (scene->findTouchableTopObject(touch) != nullptr); });
    // The plain walk is the framework's own search over every node (a string tag no node
    // carries), the cheapest way the system visits a whole tree.
    const double plain = bestPerCall(200, [&] {
        sink = sink + (LumoUtil::findFirstChildByTag(scene.get(), std::string("#absent#"), true) !=
                       nullptr);
    });
    std::printf("# %ld nodes: hit test %.1f us, plain walk %.1f us\n", nodes, find * 1e6,
                plain * 1e6);
    figure("framework.hittest_vs_tree_walk", find / plain);
}

// --- clip_vs_unclipped ---------------------------------------------------------------------

Scene* spriteScene(bool clipped, Texture2D* texture) {
    Scene* scene = Scene::create();
    Layer* holder = clipped ? LumoClipLayer::create({0, 0, 0, 0}, kWidth * 0.6f, kHeight * 0.6f)
                            : Layer::create();
    holder->setPosition({kWidth * 0.2f, kHeight * 0.2f});
    scene->addChild(holder);
    unsigned seed = 12345;
    for (int i = 0; i < 500; ++i) {
        seed = seed * 1103515245u + 12345u;
        Sprite* sprite = Sprite::createWithTexture(texture);
        // Spread over the whole window, so the clip removes the part outside its rectangle.
        sprite->setPosition(
            {float(seed % kWidth) - kWidth * 0.2f, float((seed >> 11) % kHeight) - kHeight * 0.2f});
        holder->addChild(sprite);
    }
    return scene;
}

double frameSeconds(Scene* scene) {
    Director* director = Director::getInstance();
    director->replaceScene(scene);
    runFrames(3);
    double best = 1e9;
    for (int run = 0; run < 7; ++run) {
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        runFrames(10);
        glFinish();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best / 10;
}

void clipVsUnclipped(const std::filesystem::path& folder) {
    Texture2D* texture =
        TextureCache::getInstance().addImage(writePicture(folder, "sprite.png", 96, 200));
    const double clipped = frameSeconds(spriteScene(true, texture));
    const double unclipped = frameSeconds(spriteScene(false, texture));
    std::printf("# clipped frame %.3f ms, unclipped frame %.3f ms\n", clipped * 1e3,
                unclipped * 1e3);
    figure("framework.clip_vs_unclipped", clipped / unclipped);
}

// --- crossfade_peak_textures -----------------------------------------------------------------

Scene* texturedScene(const std::filesystem::path& folder, const std::string& prefix, int count) {
    Scene* scene = Scene::create();
    for (int i = 0; i < count; ++i) {
        const std::string path = writePicture(folder, prefix + std::to_string(i) + ".png", 512,
                                              static_cast<uint8_t>(40 * i));
        Sprite* sprite = Sprite::create(path);
        sprite->setPosition({200.0f + 300 * i, kHeight * 0.5f});
        scene->addChild(sprite);
    }
    return scene;
}

void crossfadePeakTextures(const std::filesystem::path& folder) {
    Director* director = Director::getInstance();
    director->replaceScene(texturedScene(folder, "outgoing", 4));
    runFrames(2);
    TextureCache::getInstance().removeUnusedTextures();
    const size_t outgoingScene = Texture2D::liveTextureBytes();

    Scene* incoming = texturedScene(folder, "incoming", 2);
    const size_t incomingTextures = Texture2D::liveTextureBytes() - outgoingScene;
    director->replaceScene(LumoTransition_CrossFade::create(0.3f, incoming));
    size_t peak = 0;
    for (int i = 0; i < 30; ++i) {
        runFrames(1);
        peak = std::max(peak, Texture2D::liveTextureBytes());
    }
    const size_t snapshot = size_t(kWidth) * kHeight * 4;
    std::printf("# outgoing %zu bytes, incoming %zu bytes, peak %zu bytes\n", outgoingScene,
                incomingTextures, peak);
    figure("framework.crossfade_peak_textures",
           double(peak) / double(2 * snapshot + incomingTextures));
}

} // namespace

int main() {
    auto surface = createHeadlessSurface(kWidth, kHeight);
    if (!surface || !surface->makeCurrent()) {
        std::fprintf(stderr, "bench-framework: no headless GL surface\n");
        return 1;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("playroom-bench-framework-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    VirtualClock clock;
    ScopedClock useClock(clock);
    Director* director = Director::getInstance();
    director->getOpenGLView()->setFrameSize(kWidth, kHeight);
    director->getOpenGLView()->setDesignResolutionSize(kWidth, kHeight,
                                                       ResolutionPolicy::FixedHeight);
    director->setVirtualTime(true);
    LumoWidgets::installSystemClasses(); // as the app does at start
    director->runWithScene(Scene::create());
    runFrames(1);

    hitTestVsTreeWalk();
    clipVsUnclipped(folder);
    crossfadePeakTextures(folder);

    director->end();
    std::filesystem::remove_all(folder);
    return 0;
}
