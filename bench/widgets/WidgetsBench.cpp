// Widget benchmarks on a 1024 × 768 headless surface with the director in virtual time.
// Prints one "FIGURE <name> <value>" line per figure:
//   widgets.table_vs_visible_nodes  time of a frame of a 1,000-cell table view scrolled
//                                   mid-list, its per-frame scroll step (offset change, cell
//                                   recycling) included, ÷ the time of a frame that shows
//                                   only the visible cells as plain nodes (goal ≤ 1.5: the
//                                   table must not pay for cells out of sight)
#include "bench/support/Figure.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLSurface.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "widgets/LumoTableView.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace engine;

namespace {

using bench::figure;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr unsigned kCells = 1000;
constexpr float kCellHeight = 60;
constexpr float kViewWidth = 400;
constexpr float kViewHeight = 600;
constexpr int kFrames = 240;
// Points the list moves each frame: 3 × 240 = 720 points, twelve cells, back and forth.
constexpr float kStep = 3;

using SteadyClock = std::chrono::steady_clock;

// A cell with a coloured band, as list screens draw them.
LumoTableViewCell* makeCell() {
    LumoTableViewCell* cell = LumoTableViewCell::create();
    LayerColor* band = LayerColor::create({90, 160, 220, 255}, kViewWidth - 20, kCellHeight - 6);
    band->setPosition(Vec2(10, 3));
    cell->addChild(band);
    return cell;
}

class Source : public LumoTableViewDataSource {
public:
    Size cellSizeForTable(LumoTableView* table) override {
        (void)table;
        return Size(kViewWidth, kCellHeight);
    }
    LumoTableViewCell* tableCellAtIndex(LumoTableView* table, unsigned idx) override {
        (void)idx;
        LumoTableViewCell* cell = table->dequeueCell();
        return cell ? cell : makeCell();
    }
    unsigned numberOfCellsInTableView(LumoTableView* table) override {
        (void)table;
        return kCells;
    }
};

// Seconds per frame of `frames` frames (glFinish included), the best of five runs after a
// warm-up: the machine may be shared.
double secondsPerFrame(const std::function<void(int frame)>& step) {
    Director* director = Director::getInstance();
    auto run = [&] {
        const auto start = SteadyClock::now();
        for (int i = 0; i < kFrames; ++i) {
            step(i);
            director->mainLoop();
            glFinish();
        }
        return std::chrono::duration<double>(SteadyClock::now() - start).count() / kFrames;
    };
    run();
    double best = run();
    for (int i = 0; i < 4; ++i)
        best = std::min(best, run());
    return best;
}

double tableFrame() {
    Source source;
    Scene* scene = Scene::create();
    LumoTableView* table = LumoTableView::create(&source, Size(kViewWidth, kViewHeight));
    table->setVerticalFillOrder(LumoTableView::kFillTopDown);
    table->setPosition(Vec2(300, 84));
    scene->addChild(table);
    Director::getInstance()->runWithScene(scene);
    // Mid-list: cell 500 at the top.
    const float middle = table->minContainerOffset().y + 500 * kCellHeight;
    table->setContentOffset(Vec2(0, middle), false);
    Director::getInstance()->mainLoop();
    const double seconds = secondsPerFrame([&](int frame) {
        const float direction = (frame / (kFrames / 2)) % 2 == 0 ? 1.0f : -1.0f;
        table->setContentOffset(table->getContentOffset() + Vec2(0, kStep * direction), false);
    });
    std::printf("table: %zu cells displayed, %zu free, %.3f ms per frame\n",
                table->getCellsUsed().size(), table->getCellsFreed().size(), seconds * 1000);
    Director::getInstance()->reset();
    return seconds;
}

double visibleNodesFrame() {
    Scene* scene = Scene::create();
    Node* list = Node::create();
    list->setPosition(Vec2(300, 84));
    scene->addChild(list);
    // The cells a 600-point view shows, one partly, as plain nodes.
    const int visible = static_cast<int>(kViewHeight / kCellHeight) + 1;
    for (int i = 0; i < visible; ++i) {
        LumoTableViewCell* cell = makeCell();
        cell->setPosition(Vec2(0, kViewHeight - kCellHeight * static_cast<float>(i + 1)));
        list->addChild(cell);
    }
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();
    const double seconds = secondsPerFrame([](int) {});
    std::printf("plain nodes: %d cells, %.3f ms per frame\n", visible, seconds * 1000);
    Director::getInstance()->reset();
    return seconds;
}

} // namespace

int main() {
    setLogToStderr(true);
    auto surface = createHeadlessSurface(kWidth, kHeight);
    if (!surface || !surface->makeCurrent()) {
        std::fprintf(stderr, "bench widgets: no headless GL surface\n");
        return 1;
    }
    VirtualClock clock;
    ScopedClock useClock(clock);
    Director* director = Director::getInstance();
    director->getOpenGLView()->setFrameSize(kWidth, kHeight);
    director->getOpenGLView()->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
    director->setVirtualTime(true);

    const double table = tableFrame();
    const double plain = visibleNodesFrame();
    figure("widgets.table_vs_visible_nodes", table / plain);
    director->end();
    director->reset();
    return 0;
}
