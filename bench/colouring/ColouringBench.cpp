// Painting benchmarks of the colouring scene on a 1366 x 768 headless surface with the director in
// virtual time. Prints one "FIGURE <name> <value>" line per figure:
//   colouring.segment_vs_full_canvas     rendering one typical segment of a stroke into the
//                                        canvas (brush 40, a 100-unit move: ten stamps laying
//                                        the fill, one pass of their own pixels) ÷ one
//                                        full-canvas composite pass of the same 860 x 600
//                                        canvas (goal ≤ 0.25)
//   colouring.fast_stroke_frame_vs_idle  a frame of the colouring scene that drains eight such
//                                        segments (a fast finger) ÷ an idle frame of the same
//                                        scene (goal ≤ 1.5)
// The scene uses the build's layouts; its pictures (sketch, colouring, paper, stamp) are made
// here, so the figures do not depend on the artwork. No JVM: the host's calls fail quietly.
#include "bench/support/Figure.h"
#include "colouring/GameDrawScene.h"
#include "colouring/detail/CanvasPainter.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLSurface.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "widgets/LumoWidgets.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include <unistd.h>

using namespace engine;

namespace {

using bench::figure;

constexpr int kWidth = 1366;
constexpr int kHeight = 768;
constexpr int kCanvasWidth = 860;
constexpr int kCanvasHeight = 600;
constexpr int kRepeats = 60;
constexpr int kRuns = 15;

using SteadyClock = std::chrono::steady_clock;

// Seconds per call of `a` and of `b` (kRepeats calls each, glFinish included), the best of
// kRuns runs that take turns after a warm-up of each: the machine may be shared, and turns let
// a change in its load fall on both alike.
std::pair<double, double> secondsPerInTurns(const std::function<void(int)>& a,
                                            const std::function<void(int)>& b) {
    auto run = [](const std::function<void(int)>& step) {
        const auto start = SteadyClock::now();
        for (int i = 0; i < kRepeats; ++i) {
            step(i);
            glFinish();
        }
        return std::chrono::duration<double>(SteadyClock::now() - start).count() / kRepeats;
    };
    run(a);
    run(b);
    double bestA = 1e9, bestB = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        bestA = std::min(bestA, run(a));
        bestB = std::min(bestB, run(b));
    }
    return {bestA, bestB};
}

// RGBA pixels of a w x h picture: a soft round (alpha falling to the edge) or an opaque
// pattern.
std::vector<uint8_t> picturePixels(int w, int h, bool soft) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            const float dx = x + 0.5f - w / 2.0f, dy = y + 0.5f - h / 2.0f;
            const float edge = 1.0f - (dx * dx + dy * dy) / (w * w / 4.0f);
            p[0] = static_cast<uint8_t>(x * 3);
            p[1] = static_cast<uint8_t>(y * 5);
            p[2] = 180;
            p[3] = soft ? static_cast<uint8_t>(edge > 0 ? edge * 255 : 0) : 255;
        }
    return pixels;
}

RefPtr<Texture2D> texture(int w, int h, bool soft) {
    const std::vector<uint8_t> pixels = picturePixels(w, h, soft);
    auto result = makeRef<Texture2D>();
    result->initWithRgbaPixels(pixels.data(), w, h, false);
    return result;
}

void writePicture(const std::filesystem::path& file, int w, int h, bool soft) {
    std::filesystem::create_directories(file.parent_path());
    Image image;
    image.initWithPixels(w, h, true, picturePixels(w, h, soft));
    image.saveToFile(file.string());
}

// One segment against one full-canvas pass, on the painter alone.
double segmentVsFullCanvas() {
    RefPtr<RenderTexture> canvas = RenderTexture::create(kCanvasWidth, kCanvasHeight);
    // The full-canvas pass lays a canvas-sized layer over the canvas.
    RefPtr<RenderTexture> layer = RenderTexture::create(kCanvasWidth, kCanvasHeight);
    RefPtr<Sprite> stamp = Sprite::createWithTexture(texture(32, 32, true).get());
    RefPtr<Sprite> fill =
        Sprite::createWithTexture(texture(kCanvasWidth, kCanvasHeight, false).get());
    stamp->setBlendFunc({blend::One, blend::OneMinusSrcAlpha});
    fill->setPosition(Vec2(kCanvasWidth / 2.0f, kCanvasHeight / 2.0f));
    layer->getSprite()->setBlendFunc(BlendFunc::alphaPremultiplied());
    canvas->clear(0, 0, 0, 0);
    layer->clear(0, 0, 0, 0);

    const auto [segment, fullPass] = secondsPerInTurns(
        [&](int i) {
            colouring_detail::StampRow row;
            row.from = Vec2(100.0f + static_cast<float>(i % 6) * 100, 100.0f + (i % 4) * 120);
            row.to = Vec2(row.from.x + 100, row.from.y);
            row.count = 10;
            row.size = 40;
            row.fill = fill.get();
            row.tint = Color3B{200, 120, 40};
            colouring_detail::paintStampRows(canvas.get(), stamp.get(), {row});
        },
        [&](int) {
            canvas->begin();
            layer->getSprite()->visit();
            canvas->end();
        });
    std::printf("segment: %.3f ms, full-canvas pass: %.3f ms\n", segment * 1000, fullPass * 1000);
    return segment / fullPass;
}

// A frame draining eight segments against an idle frame of the colouring scene.
double fastStrokeVsIdle() {
    Director* director = Director::getInstance();
    GameDrawScene* scene = GameDrawScene::create();
    if (!scene || !scene->getCanvasTexture()) {
        std::fprintf(stderr, "bench colouring: the colouring scene could not be built\n");
        return 0;
    }
    director->runWithScene(scene);
    for (int i = 0; i < 120; ++i) // the entry and the tool list's slide
        director->mainLoop();
    const auto toView = [&](Vec2 canvasPoint) {
        const Vec2 p = scene->getDrawNode()->convertToWorldSpace(canvasPoint);
        return Vec2(p.x, kHeight - p.y);
    };
    TouchDispatcher& touches = TouchDispatcher::getInstance();
    float x = 30;
    const Vec2 start = toView(Vec2(x, 300));
    touches.handleTouchBegin(1, start.x, start.y);
    director->mainLoop();
    // Stroke frames and idle frames take turns while the finger rests on the canvas: a frame
    // with no move since the last one drains nothing.
    const auto [stroke, idle] = secondsPerInTurns(
        [&](int i) {
            // Eight moves of 100 units since the last frame, across the canvas and back.
            const float direction = i % 2 == 0 ? 1.0f : -1.0f;
            for (int move = 0; move < 8; ++move) {
                x += 100 * direction;
                const Vec2 p = toView(Vec2(x, 300));
                touches.handleTouchMove(1, p.x, p.y);
            }
            director->mainLoop();
        },
        [&](int) { director->mainLoop(); });
    touches.handleTouchEnd(1, start.x, start.y);
    director->mainLoop();
    std::printf("stroke frame: %.3f ms, idle frame: %.3f ms\n", stroke * 1000, idle * 1000);
    director->end();
    director->mainLoop();
    return stroke / idle;
}

} // namespace

int runStrokeBenchmarks() {
    setLogToStderr(false);
    auto surface = createHeadlessSurface(kWidth, kHeight);
    if (!surface || !surface->makeCurrent()) {
        std::fprintf(stderr, "bench colouring: no headless GL surface\n");
        return 1;
    }
    VirtualClock clock;
    ScopedClock useClock(clock);
    Director* director = Director::getInstance();
    director->getOpenGLView()->setFrameSize(kWidth, kHeight);
    director->getOpenGLView()->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
    director->setVirtualTime(true);
    LumoWidgets::installSystemClasses();

    const std::filesystem::path pictures =
        std::filesystem::temp_directory_path() /
        ("playroom-bench-painting-" + std::to_string(::getpid()));
    for (int picture = 1; picture <= 10; ++picture) {
        writePicture(pictures / "game/img/sketch" / (std::to_string(picture) + ".png"),
                     kCanvasWidth, kCanvasHeight, true);
        writePicture(pictures / "game/img/color" / (std::to_string(picture) + ".png"), kCanvasWidth,
                     kCanvasHeight, false);
    }
    writePicture(pictures / "game/img/canvas_draw.png", kCanvasWidth, kCanvasHeight, false);
    writePicture(pictures / "game/img/crayon.png", 32, 32, true);
    FileUtils::getInstance().setSearchPaths({pictures.string(), PLAYROOM_RESOURCE_OUTPUT_DIR});

    figure("colouring.segment_vs_full_canvas", segmentVsFullCanvas());
    const double strokeVsIdle = fastStrokeVsIdle();
    if (strokeVsIdle > 0)
        figure("colouring.fast_stroke_frame_vs_idle", strokeVsIdle);
    director->reset();
    std::error_code ignored;
    std::filesystem::remove_all(pictures, ignored);
    return strokeVsIdle > 0 ? 0 : 1;
}
