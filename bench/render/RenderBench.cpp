// Renderer benchmarks at 1366 × 768 on the headless surface. Prints one "FIGURE <name> <value>"
// line per figure:
//   render.draw_calls_2000_sprites       draw calls for 2,000 64 × 64 quads of one texture
//   render.draw_calls_vs_state_changes   draw calls ÷ (state changes + 1) in a mixed frame
//   render.batched_speedup_10k_small     time of 10,000 8 × 8 quads flushed one by one ÷ the
//                                        same frame batched (glFinish included in both)
//   render.scene_vs_fill                 time of a reference frame ÷ (its overdraw × the time
//                                        of one full-screen textured quad); the frame is made
//                                        of renderer calls standing in for its nodes
//   render.texture_load_vs_decode        throughput of read + decode + premultiply + upload ÷
//                                        throughput of the bare decode, PNG and JPEG together
//   render.sprites_vs_sdl2_small,        10,000 Sprite nodes drawn by the director ÷ the same
//   render.sprites_vs_sdl2               sprites drawn by SDL2's GLES2 renderer (SpritesVsSdl2.h)
#include "bench/render/SpritesVsSdl2.h"
#include "bench/support/Figure.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLSurface.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/Texture2D.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

using namespace engine;

namespace {

using bench::figure;

constexpr int kWidth = 1366;
constexpr int kHeight = 768;

using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The best of `runs` timings of `work`, after one warm-up run: the machine may be shared, and
// the fastest run is the one least disturbed by other processes.
double bestSeconds(int runs, const std::function<void()>& work) {
    work();
    double best = seconds(work);
    for (int i = 1; i < runs; ++i)
        best = std::min(best, seconds(work));
    return best;
}

// A deterministic pseudo-random sequence (positions must not vary between runs).
struct Lcg {
    uint32_t state = 12345;
    float next(float range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * range;
    }
};

Quad quadAt(float x, float y, float size, Color4B color = {255, 255, 255, 255}) {
    Quad q;
    q.bl = {x, y, color, 0, 1};
    q.br = {x + size, y, color, 1, 1};
    q.tl = {x, y + size, color, 0, 0};
    q.tr = {x + size, y + size, color, 1, 0};
    return q;
}

RefPtr<Texture2D> solidTexture(int size, Color4B color) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < size * size; ++i) {
        pixels.push_back(color.r);
        pixels.push_back(color.g);
        pixels.push_back(color.b);
        pixels.push_back(color.a);
    }
    auto texture = makeRef<Texture2D>();
    texture->initWithRgbaPixels(pixels.data(), size, size, true);
    return texture;
}

void beginFrame() {
    Renderer& renderer = Renderer::getInstance();
    renderer.clear({0.2f, 0.3f, 0.4f, 1});
    renderer.resetStats();
}

double drawCalls2000Sprites() {
    auto texture = solidTexture(64, {200, 100, 50, 255});
    Renderer& renderer = Renderer::getInstance();
    beginFrame();
    Lcg random;
    for (int i = 0; i < 2000; ++i) {
        const Quad quad = quadAt(random.next(kWidth - 64), random.next(kHeight - 64), 64);
        renderer.drawQuads(texture, nullptr, BlendFunc::alphaPremultiplied(), &quad, 1);
    }
    renderer.flush();
    return renderer.stats().drawCalls;
}

// Several textures and blend modes, a stencil-clipped panel made with direct GL calls after a
// flush (as the clip nodes do) and a render texture drawn back on screen.
double drawCallsVsStateChanges() {
    auto a = solidTexture(64, {255, 0, 0, 255});
    auto b = solidTexture(64, {0, 0, 255, 255});
    FrameBuffer target;
    target.init(256, 256);
    Renderer& renderer = Renderer::getInstance();
    beginFrame();
    Lcg random;
    auto sprites = [&](Texture2D* texture, BlendFunc blend, int count) {
        for (int i = 0; i < count; ++i) {
            const Quad quad = quadAt(random.next(kWidth - 64), random.next(kHeight - 64), 64);
            renderer.drawQuads(texture, nullptr, blend, &quad, 1);
        }
    };
    renderer.drawSolidRect({0, 0, kWidth, kHeight}, {30, 30, 30, 255}, BlendFunc::disabled());
    sprites(a, BlendFunc::alphaPremultiplied(), 50);
    sprites(b, BlendFunc::alphaPremultiplied(), 50);
    sprites(a, BlendFunc::additive(), 20);

    renderer.flush();
    renderer.noteStateChange();
    glEnable(GL_STENCIL_TEST);
    glStencilMask(1);
    glStencilFunc(GL_NEVER, 1, 1);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    renderer.drawSolidRect({300, 200, 400, 300}, {255, 255, 255, 255},
                           BlendFunc::alphaPremultiplied());
    renderer.flush();
    renderer.noteStateChange();
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    sprites(b, BlendFunc::alphaPremultiplied(), 40);
    renderer.flush();
    renderer.noteStateChange();
    glDisable(GL_STENCIL_TEST);

    target.beginWithClear({0, 0, 0, 0});
    sprites(a, BlendFunc::alphaPremultiplied(), 10);
    target.end();
    Quad snapshot = quadAt(900, 400, 256);
    std::swap(snapshot.bl.v, snapshot.tl.v);
    std::swap(snapshot.br.v, snapshot.tr.v);
    renderer.drawQuads(target.texture(), nullptr, BlendFunc::alphaPremultiplied(), &snapshot, 1);
    renderer.flush();
    const RenderStats stats = renderer.stats();
    std::printf("mixed frame: %u draw calls, %u state changes, %u quads\n", stats.drawCalls,
                stats.stateChanges, stats.quads);
    return static_cast<double>(stats.drawCalls) / (stats.stateChanges + 1);
}

double batchedSpeedup10kSmall() {
    auto texture = solidTexture(8, {255, 255, 255, 255});
    Renderer& renderer = Renderer::getInstance();
    std::vector<Quad> quads;
    Lcg random;
    for (int i = 0; i < 10000; ++i)
        quads.push_back(quadAt(random.next(kWidth - 8), random.next(kHeight - 8), 8,
                               {static_cast<uint8_t>(i), 128, 200, 255}));
    // Where the batched frame goes, each the shortest seen: clearing, building the batch (the
    // renderer's own work), flushing it (vertex upload and the draw call, where the driver
    // shades and bins the vertices) and finishing (rasterising).
    struct Phases {
        double clear = 1e9, build = 1e9, flush = 1e9, finish = 1e9;
    } phases;
    auto since = [](Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    auto frame = [&](bool flushEach) {
        auto start = Clock::now();
        beginFrame();
        const double clear = since(start);
        start = Clock::now();
        for (const Quad& quad : quads) {
            renderer.drawQuads(texture, nullptr, BlendFunc::alphaPremultiplied(), &quad, 1);
            if (flushEach)
                renderer.flush();
        }
        const double build = since(start);
        start = Clock::now();
        renderer.flush();
        const double flush = since(start);
        start = Clock::now();
        glFinish();
        if (!flushEach) {
            phases.clear = std::min(phases.clear, clear);
            phases.build = std::min(phases.build, build);
            phases.flush = std::min(phases.flush, flush);
            phases.finish = std::min(phases.finish, since(start));
        }
    };
    const double unbatched = bestSeconds(11, [&] { frame(true); });
    const double batched = bestSeconds(11, [&] { frame(false); });
    std::printf("10k small quads: %.2f ms one draw call each, %.2f ms batched (fastest phases: "
                "clear %.2f ms, building the batch %.2f ms, flush %.2f ms, finish %.2f ms)\n",
                unbatched * 1000, batched * 1000, phases.clear * 1000, phases.build * 1000,
                phases.flush * 1000, phases.finish * 1000);
    return unbatched / batched;
}

// The reference frame: a full-screen background, two translucent colour layers, 300 sprites
// of 64-128 px from three textures, a stencil-clipped panel and a render texture shown on
// screen. Returns the covered pixel count (every quad drawn, stencil-only ones included).
double referenceFrame(Texture2D* background, Texture2D* const sprites[3], FrameBuffer& target) {
    Renderer& renderer = Renderer::getInstance();
    double covered = 0;
    auto quad = [&](Texture2D* texture, float x, float y, float w, float h) {
        Quad q = quadAt(x, y, 1);
        q.br.x = q.tr.x = x + w;
        q.tl.y = q.tr.y = y + h;
        renderer.drawQuads(texture, nullptr, BlendFunc::alphaPremultiplied(), &q, 1);
        covered += static_cast<double>(w) * h;
    };
    auto rect = [&](float x, float y, float w, float h, Color4B color) {
        renderer.drawSolidRect({x, y, w, h}, color, BlendFunc::alphaPremultiplied());
        covered += static_cast<double>(w) * h;
    };
    quad(background, 0, 0, kWidth, kHeight);
    rect(0, 0, kWidth, kHeight, {0, 0, 40, 64});
    rect(0, 0, kWidth, kHeight, {30, 0, 0, 48});
    Lcg random;
    for (int group = 0; group < 3; ++group) {
        for (int i = 0; i < 100; ++i) {
            const float size = 64 + random.next(64);
            quad(sprites[group], random.next(kWidth - size), random.next(kHeight - size), size,
                 size);
        }
    }

    // The clipped panel, drawn the way the clip nodes do it.
    renderer.flush();
    renderer.noteStateChange();
    glEnable(GL_STENCIL_TEST);
    glStencilMask(1);
    glStencilFunc(GL_NEVER, 1, 1);
    glStencilOp(GL_ZERO, GL_KEEP, GL_KEEP);
    const AffineTransform projection = renderer.getProjection();
    renderer.setProjection(AffineTransform::identity());
    renderer.drawSolidRect({-1, -1, 2, 2}, {255, 255, 255, 255}, BlendFunc::alphaPremultiplied());
    covered += static_cast<double>(kWidth) * kHeight;
    renderer.setProjection(projection);
    renderer.flush();
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    rect(480, 230, 400, 300, {255, 255, 255, 255});
    renderer.flush();
    renderer.noteStateChange();
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    rect(430, 200, 500, 360, {240, 220, 160, 255});
    for (int i = 0; i < 20; ++i)
        quad(sprites[i % 3], 430 + random.next(400), 200 + random.next(260), 100, 100);
    renderer.flush();
    renderer.noteStateChange();
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xff);

    // A render texture drawn into, then shown.
    target.beginWithClear({0, 0, 0, 0});
    covered += static_cast<double>(target.width()) * target.height();
    for (int i = 0; i < 10; ++i)
        quad(sprites[i % 3], random.next(192), random.next(192), 64, 64);
    target.end();
    Quad snapshot = quadAt(40, 40, static_cast<float>(target.width()));
    std::swap(snapshot.bl.v, snapshot.tl.v);
    std::swap(snapshot.br.v, snapshot.tr.v);
    renderer.drawQuads(target.texture(), nullptr, BlendFunc::alphaPremultiplied(), &snapshot, 1);
    covered += static_cast<double>(target.width()) * target.height();
    renderer.flush();
    return covered;
}

double sceneVsFill() {
    auto background = solidTexture(256, {60, 120, 180, 255});
    RefPtr<Texture2D> sprites[3] = {solidTexture(128, {200, 60, 60, 200}),
                                    solidTexture(128, {60, 200, 60, 160}),
                                    solidTexture(128, {60, 60, 200, 255})};
    Texture2D* const spriteTextures[3] = {sprites[0], sprites[1], sprites[2]};
    FrameBuffer target;
    if (!target.init(256, 256))
        return 0;
    Renderer& renderer = Renderer::getInstance();
    double covered = 0;
    const double frame = bestSeconds(11, [&] {
        beginFrame();
        covered = referenceFrame(background, spriteTextures, target);
        glFinish();
    });
    // One full-screen textured, blended quad: the time of ten in one batch, divided by ten.
    const Quad full = [] {
        Quad q = quadAt(0, 0, 1);
        q.br.x = q.tr.x = kWidth;
        q.tl.y = q.tr.y = kHeight;
        return q;
    }();
    const double clearOnly = bestSeconds(11, [&] {
        beginFrame();
        glFinish();
    });
    const double tenQuads = bestSeconds(11, [&] {
        beginFrame();
        for (int i = 0; i < 10; ++i)
            renderer.drawQuads(background, nullptr, BlendFunc::alphaPremultiplied(), &full, 1);
        renderer.flush();
        glFinish();
    });
    const double fullQuad = std::max(tenQuads - clearOnly, 1e-9) / 10;
    const double overdraw = covered / (static_cast<double>(kWidth) * kHeight);
    std::printf("reference frame: %.2f ms, overdraw %.2f, one full-screen quad %.3f ms\n",
                frame * 1000, overdraw, fullQuad * 1000);
    return frame / (overdraw * fullQuad);
}

// A picture with smooth areas and detail, so both codecs do representative work.
Image samplePicture(int size, bool alpha) {
    std::vector<uint8_t> pixels;
    Lcg random;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            pixels.push_back(static_cast<uint8_t>(x * 255 / size));
            pixels.push_back(static_cast<uint8_t>(y * 255 / size));
            pixels.push_back(static_cast<uint8_t>(((x / 16 + y / 16) % 2) * 128 + random.next(64)));
            if (alpha)
                pixels.push_back(static_cast<uint8_t>(255 - (x + y) * 127 / size));
        }
    }
    Image image;
    image.initWithPixels(size, size, alpha, std::move(pixels));
    return image;
}

double textureLoadVsDecode() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "playroom-bench-render";
    std::filesystem::create_directories(folder);
    const std::string png = (folder / "picture.png").string();
    const std::string jpeg = (folder / "picture.jpg").string();
    if (!samplePicture(1024, true).saveToFile(png) || !samplePicture(1024, false).saveToFile(jpeg))
        return 0;

    double decodeTotal = 0, loadTotal = 0;
    for (const std::string& path : {png, jpeg}) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const double decode = bestSeconds(9, [&] {
            Image image;
            image.initWithBytes(bytes.data(), bytes.size());
        });
        // A new texture each time, as a real load makes one; the texture cache's load path.
        const double load = bestSeconds(9, [&] {
            Texture2D texture;
            texture.initWithImageFile(path);
            glFinish();
        });
        std::printf("%s: decode %.2f ms, full load %.2f ms\n", path.c_str(), decode * 1000,
                    load * 1000);
        decodeTotal += decode;
        loadTotal += load;
    }
    std::filesystem::remove_all(folder);
    return decodeTotal / loadTotal; // throughput ratio = inverse time ratio
}

} // namespace

int main() {
    setLogToStderr(true);
    auto surface = createHeadlessSurface(kWidth, kHeight);
    if (!surface) {
        std::fprintf(stderr, "bench render: no headless GL surface\n");
        return 1;
    }
    Renderer& renderer = Renderer::getInstance();
    renderer.setViewport(0, 0, kWidth, kHeight);
    renderer.setProjection(Renderer::orthographic(kWidth, kHeight));

    figure("render.draw_calls_2000_sprites", drawCalls2000Sprites());
    figure("render.draw_calls_vs_state_changes", drawCallsVsStateChanges());
    figure("render.batched_speedup_10k_small", batchedSpeedup10kSmall());
    figure("render.scene_vs_fill", sceneVsFill());
    figure("render.texture_load_vs_decode", textureLoadVsDecode());
    return spritesVsSdl2(*surface, kWidth, kHeight) ? 0 : 1;
}
