/*
 * Draws one fixed pseudo-random set of sprites through the engine's scene graph and through SDL2's
 * renderer, and reports the ratio of their best frame times. spritesVsSdl2 prepares the director,
 * starts SdlSide and calls compare once per sprite size. compare feeds both sides the same specs
 * and atlas pixels, lets sameFrames confirm that they draw alike, and only then times them in
 * turn. The two sides have separate GL contexts, so the right makeCurrent has to run before a side
 * uploads, draws or reads back.
 */
#include "bench/render/SpritesVsSdl2.h"
#include "bench/support/Figure.h"

#include "engine/platform/Clock.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLSurface.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Both cell sizes used below divide this evenly: 512 / 8 gives 64 cells a row and 512 / 32 gives
// 16. A size that leaves a remainder would put cut-off cells at the right and bottom edges.
constexpr int kAtlasSize = 512;
constexpr int kSpriteCount = 10000;
constexpr int kRuns = 25;
constexpr Color4F kClear{0.2f, 0.3f, 0.4f, 1};

using Clock = std::chrono::steady_clock;

// One sprite of the shared sequence, in the engine's coordinates (origin bottom-left).
struct SpriteSpec {
    int x = 0, y = 0;         // bottom-left corner on the target
    int cellX = 0, cellY = 0; // atlas cell
    Color3B tint;
};

// The fixed starting state makes each new generator repeat the same numbers, so runs stay
// comparable with one another.
struct Lcg {
    uint32_t state = 20270102;
    int next(int range) {
        // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
        state = state * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after short periods, so eight are dropped
        // before the remainder is taken. The result lies in 0 to range - 1, and range must be
        // above zero.
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
    }
};

// The target must be larger than a cell in both directions. With width 1366 and cell 32, x runs
// from 0 to 1333, so a sprite always lies wholly inside the target. Adding or reordering calls to
// next changes the whole sequence after that point.
std::vector<SpriteSpec> spriteSequence(int cell, int width, int height) {
    const int cells = kAtlasSize / cell;
    Lcg random;
    std::vector<SpriteSpec> specs(kSpriteCount);
    for (SpriteSpec& s : specs) {
        s.x = random.next(width - cell);
        s.y = random.next(height - cell);
        s.cellX = random.next(cells);
        s.cellY = random.next(cells);
        // Elements in braces are evaluated left to right, so the three draws reach the channels in
        // a fixed order. Each is between 64 and 255, which keeps the tints from going nearly
        // black.
        s.tint = {static_cast<uint8_t>(64 + random.next(192)),
                  static_cast<uint8_t>(64 + random.next(192)),
                  static_cast<uint8_t>(64 + random.next(192))};
    }
    return specs;
}

// RGBA rows, top to bottom: every cell a colour of its own with a transparent one-pixel rim and
// a half-transparent ring inside it, so blending shows.
std::vector<uint8_t> atlasPixels(int cell) {
    std::vector<uint8_t> pixels(static_cast<size_t>(kAtlasSize) * kAtlasSize * 4);
    for (int y = 0; y < kAtlasSize; ++y) {
        for (int x = 0; x < kAtlasSize; ++x) {
            const int cx = x / cell, cy = y / cell, ix = x % cell, iy = y % cell;
            // Distance to the nearest side of the cell, 0 on the rim. In an 8-pixel cell, ix = 1
            // and iy = 4 give min(1, 4, 6, 3) = 1, so the pixel gets alpha 128.
            const int edge = std::min({ix, iy, cell - 1 - ix, cell - 1 - iy});
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kAtlasSize + x) * 4];
            // Multiplying before dividing keeps the steps between cells. For cell 32 the last
            // column gives 15 * 255 * 32 / 512 = 239, and blue in the last corner is 255 - 238 =
            // 17, so the channels stay within a byte.
            p[0] = static_cast<uint8_t>(cx * 255 * cell / kAtlasSize);
            p[1] = static_cast<uint8_t>(cy * 255 * cell / kAtlasSize);
            p[2] = static_cast<uint8_t>(255 - (cx + cy) * 127 * cell / kAtlasSize);
            p[3] = edge == 0 ? 0 : edge == 1 ? 128 : 255;
        }
    }
    return pixels;
}

// The SDL2 side: an offscreen window with a GLES2 renderer and the atlas as one texture.
class SdlSide {
public:
    // Stops at the first failure and leaves the later handles null, which the destructor relies
    // on.
    bool init(int width, int height) {
        m_height = height;
        // The hint is read when the renderer is created, so it has to be set before that.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        if (SDL_VideoInit("offscreen") != 0)
            return fail("SDL offscreen video");
        m_window = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_OPENGL);
        if (!m_window)
            return fail("SDL window");
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info{};
        // A hint is only a preference, and SDL may choose another driver. The name check keeps a
        // different backend from being measured under this label.
        if (!m_renderer || SDL_GetRendererInfo(m_renderer, &info) != 0 ||
            std::string(info.name) != "opengles2")
            return fail("SDL opengles2 renderer");
        // Creating the renderer made its context current. It is kept here because makeCurrent
        // needs it after the engine has taken over.
        m_context = SDL_GL_GetCurrentContext();
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ABGR8888,
                                      SDL_TEXTUREACCESS_STATIC, kAtlasSize, kAtlasSize);
        if (!m_texture)
            return fail("SDL texture");
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
        return true;
    }

    // Straight (not premultiplied) RGBA rows, as SDL's blend mode expects them.
    void setAtlas(const std::vector<uint8_t>& pixels) {
        SDL_UpdateTexture(m_texture, nullptr, pixels.data(), kAtlasSize * 4);
    }

    // Destroying a renderer also frees its textures, so the texture goes first, then the renderer,
    // then the window. The null checks cover an init that stopped halfway.
    ~SdlSide() {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        if (m_window)
            SDL_DestroyWindow(m_window);
        SDL_VideoQuit();
    }

    // SDL believes its context is still current after the engine made its own current, and
    // would skip the switch: release it first, then take it again.
    void makeCurrent() {
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_MakeCurrent(m_window, m_context);
    }

    void frame(const std::vector<SpriteSpec>& specs, int cell) {
        // The casts truncate: 0.3 * 255 = 76.5 becomes 76. A one-step difference from the engine's
        // background is within what closeColours accepts.
        SDL_SetRenderDrawColor(m_renderer, static_cast<uint8_t>(kClear.r * 255),
                               static_cast<uint8_t>(kClear.g * 255),
                               static_cast<uint8_t>(kClear.b * 255), 255);
        SDL_RenderClear(m_renderer);
        for (const SpriteSpec& s : specs) {
            SDL_SetTextureColorMod(m_texture, s.tint.r, s.tint.g, s.tint.b);
            const SDL_Rect source{s.cellX * cell, s.cellY * cell, cell, cell};
            // SDL counts y downwards from the top edge. With height 768, y = 100 and cell 32, the
            // top edge lands at 768 - 100 - 32 = 636.
            const SDL_Rect target{s.x, m_height - s.y - cell, cell, cell};
            SDL_RenderCopyEx(m_renderer, m_texture, &source, &target, 0.0, nullptr, SDL_FLIP_NONE);
        }
        // SDL queues its copies. Without the flush, glFinish could return before the sprites were
        // submitted, and the measured time would be too short.
        SDL_RenderFlush(m_renderer);
        glFinish();
    }

    // The pixel at (x, y) with the origin bottom-left, as RGBA.
    uint32_t pixel(int x, int y) const {
        uint32_t value = 0;
        const SDL_Rect rect{x, m_height - 1 - y, 1, 1};
        SDL_RenderReadPixels(m_renderer, &rect, SDL_PIXELFORMAT_ABGR8888, &value, 4);
        return value;
    }

private:
    static bool fail(const char* what) {
        std::fprintf(stderr, "bench render: %s unavailable: %s\n", what, SDL_GetError());
        return false;
    }

    int m_height = 0;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_GLContext m_context = nullptr;
    SDL_Texture* m_texture = nullptr;
};

// The engine side: one scene of Sprite nodes over the atlas, drawn by the director.
Scene* spriteScene(Texture2D* atlas, const std::vector<SpriteSpec>& specs, int cell) {
    Scene* scene = Scene::create();
    for (const SpriteSpec& s : specs) {
        // A zero anchor makes the position mean the bottom-left corner, as in SpriteSpec. The
        // nodes are added in sequence order because overlapping sprites must stack as they do in
        // SdlSide::frame.
        Sprite* sprite = Sprite::createWithTexture(
            atlas, Rect(static_cast<float>(s.cellX * cell), static_cast<float>(s.cellY * cell),
                        static_cast<float>(cell), static_cast<float>(cell)));
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition({static_cast<float>(s.x), static_cast<float>(s.y)});
        sprite->setColor(s.tint);
        scene->addChild(sprite);
    }
    return scene;
}

// Ends in glFinish just as SdlSide::frame does, so both timings include the finished GL work.
void engineFrame() {
    Director::getInstance()->mainLoop();
    glFinish();
}

// GL's origin is already bottom-left, so y needs no flip here, unlike in SdlSide::pixel.
uint32_t enginePixel(int x, int y) {
    uint32_t value = 0;
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &value);
    return value;
}

// Compares byte by byte with a tolerance of 3, so 0x80 matches 0x83 but not 0x84. The engine
// blends premultiplied pixels and SDL straight ones, and the two round differently.
bool closeColours(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xff);
        const int cb = static_cast<int>((b >> shift) & 0xff);
        if (std::abs(ca - cb) > 3)
            return false;
    }
    return true;
}

// Compares the centres of the last sprites drawn (on top of everything) and points spread
// over the whole target; prints the first difference.
bool sameFrames(GLSurface& engineSurface, SdlSide& sdl, const std::vector<SpriteSpec>& specs,
                int cell, int width, int height) {
    std::vector<std::pair<int, int>> points;
    // The subtraction is unsigned, so specs must hold at least eight entries.
    for (size_t i = specs.size() - 8; i < specs.size(); ++i)
        points.emplace_back(specs[i].x + cell / 2, specs[i].y + cell / 2);
    // The large multipliers scatter the points without a random source. On a 1366 by 768 target, i
    // = 1 gives (1102, 288).
    for (int i = 0; i < 48; ++i)
        points.emplace_back((i * 7919 + 13) % width, (i * 104729 + 7) % height);

    // glReadPixels reads from the current context, so all engine pixels are collected before SDL
    // takes over.
    engineSurface.makeCurrent();
    engineFrame();
    std::vector<uint32_t> ours;
    for (const auto& [x, y] : points)
        ours.push_back(enginePixel(x, y));
    sdl.makeCurrent();
    sdl.frame(specs, cell);
    for (size_t i = 0; i < points.size(); ++i) {
        const uint32_t theirs = sdl.pixel(points[i].first, points[i].second);
        if (!closeColours(ours[i], theirs)) {
            std::fprintf(stderr,
                         "bench render: the frames differ at (%d, %d): engine %08x, SDL %08x\n",
                         points[i].first, points[i].second, ours[i], theirs);
            return false;
        }
    }
    return true;
}

double seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Engine frame ÷ SDL frame for sprites of `cell` × `cell` pixels; 0 when they differ.
double compare(GLSurface& engineSurface, SdlSide& sdl, int cell, int width, int height) {
    const std::vector<SpriteSpec> specs = spriteSequence(cell, width, height);
    const std::vector<uint8_t> pixels = atlasPixels(cell);

    engineSurface.makeCurrent();
    auto atlas = makeRef<Texture2D>();
    atlas->initWithRgbaPixels(pixels.data(), kAtlasSize, kAtlasSize, false); // premultiplies
    // SDL samples its textures nearest by default: the same filter, so that both do the same
    // work per pixel.
    atlas->setAliasTexParameters();
    Director::getInstance()->replaceScene(spriteScene(atlas, specs, cell));
    engineFrame(); // the scene takes the stage
    sdl.makeCurrent();
    sdl.setAtlas(pixels);

    // A return of 0 marks failure, since a real ratio is above zero. The check also draws a frame
    // on each side before any timing starts.
    if (!sameFrames(engineSurface, sdl, specs, cell, width, height))
        return 0;
    double ours = 1e9, theirs = 1e9;
    // Alternating the sides spreads slow spells of the machine over both, and the minimum discards
    // disturbed runs. The context switches stay outside the timed calls.
    for (int run = 0; run < kRuns; ++run) {
        engineSurface.makeCurrent();
        ours = std::min(ours, seconds(engineFrame));
        sdl.makeCurrent();
        theirs = std::min(theirs, seconds([&] { sdl.frame(specs, cell); }));
    }
    std::printf("10k %d x %d sprites: engine %.2f ms, SDL2 opengles2 %.2f ms (best of %d)\n", cell,
                cell, ours * 1000, theirs * 1000, kRuns);
    return ours / theirs;
}

} // namespace

bool spritesVsSdl2(GLSurface& engineSurface, int width, int height) {
    VirtualClock clock;
    ScopedClock useClock(clock);
    Director* director = Director::getInstance();
    director->getOpenGLView()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    director->getOpenGLView()->setDesignResolutionSize(
        static_cast<float>(width), static_cast<float>(height), ResolutionPolicy::FixedHeight);
    director->setVirtualTime(true);
    director->setClearColor(kClear);
    // An empty scene runs first, so that compare has a running scene to replace.
    director->runWithScene(Scene::create());
    engineFrame();

    bool ok = false;
    {
        // The inner block destroys the SDL side before the engine's surface is made current again
        // below, so SDL's teardown cannot disturb that context afterwards.
        SdlSide sdl;
        if (sdl.init(width, height)) {
            const double small = compare(engineSurface, sdl, 8, width, height);
            const double large = compare(engineSurface, sdl, 32, width, height);
            // Figures are printed only when both sizes matched, so a failed comparison never
            // leaves a 0 among them.
            ok = small > 0 && large > 0;
            if (ok) {
                bench::figure("render.sprites_vs_sdl2_small", small);
                bench::figure("render.sprites_vs_sdl2", large);
            }
        }
    }
    engineSurface.makeCurrent();
    director->end();
    engineFrame();
    return ok;
}
