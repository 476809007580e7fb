// engine-demo: renders a sample of the demo gallery headless into a PNG.
//   engine-demo OUT.png [--sample NAME] [--size WxH] [--frames N]
//   engine-demo --list
#include "engine/base/Log.h"
#include "engine/demo/DemoSamples.h"
#include "engine/image/Image.h"
#include "engine/platform/Clock.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GLSurface.h"
#include "engine/scene/Director.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Exit status 2 means a bad command line or sample name; main returns 1 when rendering or saving
// fails.
int usage() {
    std::fprintf(stderr, "usage: engine-demo OUT.png [--sample NAME] [--size WxH] [--frames N]\n"
                         "       engine-demo --list\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    using namespace engine;
    std::string output, sampleName = "showcase";
    int width = 1366, height = 768, frames = 30;
    // An option given without its value fails the i + 1 < argc test, is not accepted as an output
    // name because of its dash, and so ends in usage(). A second plain argument ends there too.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--list") {
            for (const demo::DemoSample& sample : demo::demoSamples())
                std::printf("%-12s %s\n", sample.name.c_str(), sample.description.c_str());
            return 0;
        }
        if (arg == "--sample" && i + 1 < argc)
            sampleName = argv[++i];
        else if (arg == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
                return usage();
        } else if (arg == "--frames" && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (!arg.empty() && arg[0] != '-' && output.empty())
            output = arg;
        else
            return usage();
    }
    if (output.empty())
        return usage();
    // Looked up before any GL work, so a mistyped name is reported even on a machine without a
    // headless surface.
    const demo::DemoSample* sample = demo::findDemoSample(sampleName);
    if (!sample) {
        std::fprintf(stderr, "engine-demo: no sample \"%s\" (see --list)\n", sampleName.c_str());
        return 2;
    }

    // The surface must be current before the sample is built, because building creates textures.
    std::unique_ptr<GLSurface> surface = createHeadlessSurface(width, height);
    if (!surface || !surface->makeCurrent()) {
        std::fprintf(stderr, "engine-demo: no headless GL surface (is Mesa's EGL installed?)\n");
        return 1;
    }
    // Locals are destroyed in reverse order, so useClock goes before the clock it refers to, and
    // the surface outlives both.
    VirtualClock clock;
    ScopedClock useClock(clock);
    Director* director = Director::getInstance();
    // Both sizes are set before build() runs, since samples read the window and frame size while
    // placing nodes and choosing resources. The design size stays 1366x768 whatever --size says.
    director->getOpenGLView()->setFrameSize(float(width), float(height));
    director->getOpenGLView()->setDesignResolutionSize(1366, 768, ResolutionPolicy::FixedHeight);
    director->setVirtualTime(true);
    director->runWithScene(sample->build());
    // The count is at least 1, so something has been drawn before the pixels are read.
    for (int i = 0; i < frames; ++i)
        director->mainLoop();

    Image image;
    // The read must come before director->end(), while the last frame is still there. The
    // extension picks the format, so an output name ending in .jpg gives a JPEG.
    if (!readFramebufferPixels(0, 0, width, height, image) || !image.saveToFile(output)) {
        std::fprintf(stderr, "engine-demo: could not write %s\n", output.c_str());
        return 1;
    }
    director->end();
    std::printf("engine-demo: %s (%dx%d, sample %s)\n", output.c_str(), width, height,
                sampleName.c_str());
    return 0;
}
