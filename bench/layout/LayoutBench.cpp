// Layout loading benchmark. Prints
//   FIGURE layout.load_vs_json_parse <ratio>
// the time the layout reader takes to turn a generated layout file of about 2,000 nodes with
// timelines into live nodes (decoding, node creation, every property, the timeline manager
// with its tracks and callbacks) divided by the time JsonCpp takes to parse the JSON source
// the file was compiled from, both measured in the same run (best of several runs, after a
// warm-up). Lower is better; the goal is 0.15 or less. The raw times follow as a comment line.
//
// The file: a layer holding 40 groups of 49 nodes each (plain nodes, colour nodes, sprites of
// cached frames, colour layers), each with position (some in percent), anchor point, scale,
// rotation, opacity or colour, tags and string tags; three timelines with a track on every
// fourth node and callback keyframes. Labels are left out: their cost is FreeType's, not the
// reader's.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutBinary.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/TimelineManager.h"
#include "engine/renderer/GLSurface.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tools/layoutc/LayoutCompiler.h"

#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kGroups = 40;
constexpr int kPerGroup = 49;
constexpr int kFrames = 10;

double seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double bestSeconds(int runs, const std::function<void()>& work) {
    work();
    double best = seconds(work);
    for (int i = 1; i < runs; ++i)
        best = std::min(best, seconds(work));
    return best;
}

const char* const kClasses[] = {"Node", "ColorNode", "Sprite", "Sprite", "LayerColor"};

std::string nodeSource(int group, int index) {
    const int n = group * kPerGroup + index;
    const char* cls = kClasses[n % 5];
    std::ostringstream out;
    out << R"({"id": "n)" << index << R"(", "class": ")" << cls << R"(", "memberName": "@m)" << n
        << R"(", "properties": {)";
    if (n % 3 == 0)
        out << R"("position": [")" << (n % 100) << R"(%", )" << (n % 300) << "]";
    else
        out << R"("position": [)" << (n % 500) << ", " << (n % 400) << "]";
    out << R"(, "anchorPoint": [0.5, 0.5], "scale": )" << (1 + (n % 4) * 0.25)
        << R"(, "rotation": )" << (n % 360) << R"(, "tag": )" << n;
    if (n % 4 == 0)
        out << R"(, "extTags": "item, row)" << (n % 7) << R"(")";
    if (std::string(cls) != "Node")
        out << R"(, "opacity": )" << (128 + n % 128) << R"(, "color": [)" << (n % 256) << ", "
            << ((n * 7) % 256) << ", " << ((n * 13) % 256) << "]";
    if (std::string(cls) == "Sprite")
        out << R"(, "displayFrame": "frame)" << (n % kFrames) << R"(.png")";
    if (std::string(cls) == "LayerColor")
        out << R"(, "contentSize": ["10%", 40])";
    out << "}}";
    return out.str();
}

std::string trackSource(int group, int index, int timeline) {
    std::ostringstream out;
    const std::string path = "root/g" + std::to_string(group) + "/n" + std::to_string(index);
    const int n = group * kPerGroup + index;
    if (timeline == 0)
        out << R"({"node": ")" << path << R"(", "property": "position", "keyframes": [)"
            << R"({"time": 0, "value": [0, 0]}, {"time": 0.5, "value": [)" << (n % 200)
            << R"(, 10], "easing": "backOut"}, {"time": 1, "value": ["50%", 20]}]})";
    else if (timeline == 1)
        out << R"({"node": ")" << path << R"(", "property": "scale", "keyframes": [)"
            << R"({"time": 0, "value": 0}, {"time": 0.3, "value": 1.2, "easing": "easeOut"},)"
            << R"( {"time": 0.6, "value": 1}]})";
    else
        out << R"({"node": ")" << path << R"(", "property": "rotation", "keyframes": [)"
            << R"({"time": 0, "value": 0, "easing": "sineInOut"}, {"time": 2, "value": 360}]})";
    return out.str();
}

std::string generateSource() {
    std::ostringstream out;
    out << R"({"root": {"class": "Layer", "properties": {"contentSize": [1024, 768]},)"
        << R"( "children": [)";
    for (int g = 0; g < kGroups; ++g) {
        out << (g ? ",\n" : "\n") << R"({"id": "g)" << g
            << R"(", "class": "Node", "properties": {"position": [0, )" << g * 10
            << R"(], "contentSize": ["100%", 10]}, "children": [)";
        for (int i = 0; i < kPerGroup; ++i)
            out << (i ? ",\n  " : "\n  ") << nodeSource(g, i);
        out << "]}";
    }
    out << "]},\n"
        << R"("timelines": [)";
    const char* names[] = {"intro", "pulse", "spin"};
    for (int t = 0; t < 3; ++t) {
        out << (t ? ",\n" : "\n") << R"({"name": ")" << names[t] << R"(", "length": )"
            << (t == 2 ? 2 : 1) << (t == 0 ? R"(, "autoPlay": true, "next": "pulse")" : "")
            << R"(, "tracks": [)";
        bool first = true;
        for (int g = 0; g < kGroups; ++g)
            for (int i = t; i < kPerGroup; i += 4) {
                out << (first ? "\n  " : ",\n  ") << trackSource(g, i, t);
                first = false;
            }
        out << R"~(], "callbacks": [{"time": 0.5, "text": "@play(a)"},)~"
            << R"~( {"time": 1, "text": "@tag(b)"}]})~";
    }
    out << "]}\n";
    return out.str();
}

void addFrames() {
    std::vector<uint8_t> pixels(16 * 16 * 4, 255);
    for (int i = 0; i < kFrames; ++i) {
        auto texture = makeRef<Texture2D>();
        texture->initWithRgbaPixels(pixels.data(), 16, 16, true);
        SpriteFrameCache::getInstance().addSpriteFrame(SpriteFrame::createWithTexture(texture),
                                                       "frame" + std::to_string(i) + ".png");
    }
}

} // namespace

int main() {
    setLogToStderr(false);
    std::unique_ptr<GLSurface> surface = createHeadlessSurface(64, 64);
    if (!surface || !surface->makeCurrent()) {
        std::fprintf(stderr, "layout bench: no headless GL surface\n");
        return 1;
    }
    addFrames();

    const std::string source = generateSource();
    layoutc::CompileResult compiled = layoutc::compileLayoutText(source, "bench.layout.json", {});
    if (!compiled.ok) {
        for (const std::string& error : compiled.errors)
            std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes = encodeLayout(compiled.document);

    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> jsonReader(builder.newCharReader());
    const double jsonSeconds = bestSeconds(7, [&] {
        Json::Value value;
        std::string errors;
        if (!jsonReader->parse(source.data(), source.data() + source.size(), &value, &errors))
            std::fprintf(stderr, "JsonCpp: %s\n", errors.c_str());
    });

    LayoutReader reader;
    size_t nodes = 0;
    double loadSeconds = 0;
    for (int run = 0; run < 8; ++run) {
        ScopedAutoreleasePool pool;
        RefPtr<Node> root;
        const double took = seconds([&] {
            root = reader.readBytes(bytes.data(), bytes.size(), "bench.ccbi", nullptr,
                                    Size(1024, 768));
        });
        if (!root) {
            std::fprintf(stderr, "layout bench: %s\n", reader.getLastError().c_str());
            return 1;
        }
        nodes = compiled.document.nodes.size();
        if (run > 0) // the first run warms the caches
            loadSeconds = run == 1 ? took : std::min(loadSeconds, took);
    }

    std::printf("FIGURE layout.load_vs_json_parse %.3f\n", loadSeconds / jsonSeconds);
    std::printf("# layout: %zu nodes, %zu tracks, %zu keyframes; load %.3f ms; JsonCpp parse "
                "%.3f ms; JSON %zu bytes, binary %zu bytes\n",
                nodes, compiled.document.tracks.size(), compiled.document.keyframes.size(),
                loadSeconds * 1e3, jsonSeconds * 1e3, source.size(), bytes.size());
    return 0;
}
