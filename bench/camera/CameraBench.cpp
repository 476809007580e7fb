/*
 * Sets up and tears down the screen on which the camera benchmarks run. start() makes the GL
 * surface current, writes the pictures the scene needs, points the file search at them, configures
 * the director and only then creates the scene and plays its entry. The destructor ends the
 * director before the surface and clock members go, then removes the run's folder.
 */
#include "bench/camera/CameraBench.h"
#include "bench/support/Figure.h"

#include "camera/CameraCaptureScene.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GL.h"
#include "engine/scene/Director.h"
#include "framework/LumoLocalizedString.h"
#include "widgets/LumoWidgets.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include <unistd.h>

namespace camera_bench {

void writePicture(const std::filesystem::path& file, int w, int h, engine::Color4B base,
                  bool round) {
    // Seeded from the size alone, so pictures of one size get the same grain in every run and
    // their cost stays comparable; 512 × 512 seeds with 16384.
    std::mt19937 grain(static_cast<unsigned>(w * 31 + h));
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            // Ranges from -24 to 23. Red and green also gain a ramp of 0 to 63 that repeats every
            // 64 pixels, so a base red of 230 can reach 316 and needs the clamp.
            const int noise = static_cast<int>(grain() % 48) - 24;
            const int dx = x - w / 2, dy = y - h / 2;
            p[0] = static_cast<uint8_t>(std::clamp(base.r + noise + x % 64, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp(base.g + noise + y % 64, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp(base.b + noise, 0, 255));
            // The radius is half the width, so `round` expects a square picture. At 512 the limit
            // is 65536: a pixel 256 left of the centre gives exactly that and is transparent.
            p[3] = !round || dx * dx + dy * dy < w * w / 4 ? 255 : 0;
        }
    std::filesystem::create_directories(file.parent_path());
    engine::Image image;
    image.initWithPixels(w, h, true, std::move(pixels));
    image.saveToFile(file.string());
}

bool CaptureSceneRun::start(const char* name) {
    engine::setLogToStderr(getenv("PLAYROOM_BENCH_LOG") != nullptr); // failing host calls log
    m_surface = engine::createHeadlessSurface(kWidth, kHeight);
    if (!m_surface || !m_surface->makeCurrent()) {
        std::fprintf(stderr, "bench-camera: no headless GL surface\n");
        return false;
    }
    // The process id keeps runs going on at the same time out of each other's folders, which
    // matters because the destructor deletes the whole folder.
    m_folder = std::filesystem::temp_directory_path() /
               (std::string("playroom-bench-") + name + "-" + std::to_string(::getpid()));
    char character[96];
    std::snprintf(character, sizeof(character), CameraCaptureScene::kCharacterFormat, 3);
    writePicture(m_folder / "resources" / character, 512, 512, {230, 60, 160, 255}, true);
    writePicture(m_folder / "resources" / CameraCaptureScene::kGuideFile, 256, 256,
                 {255, 255, 255, 255}, true);
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // The run's own folder is searched first, so the pictures written above are found before the
    // build's resources.
    files.setSearchPaths({(m_folder / "resources").string(), PLAYROOM_RESOURCE_OUTPUT_DIR});
    files.setWritablePath((m_folder / "writable").string());
    LumoLocalizedString::sharedInstance()->loadXml("strings/strings.xml", ""); // the album name

    m_useClock = std::make_unique<engine::ScopedClock>(m_clock);
    engine::Director* director = engine::Director::getInstance();
    director->getOpenGLView()->setFrameSize(kWidth, kHeight);
    director->getOpenGLView()->setDesignResolutionSize(kWidth, kHeight,
                                                       engine::ResolutionPolicy::FixedHeight);
    director->setVirtualTime(true);
    // The host draws under what the scene leaves transparent.
    director->setClearColor({0, 0, 0, 0});
    LumoWidgets::installSystemClasses();
    // The number must match the character file written above.
    m_scene = CameraCaptureScene::create(3);
    if (!m_scene) {
        std::fprintf(stderr, "bench-camera: no capture scene\n");
        return false;
    }
    director->runWithScene(m_scene);
    for (int i = 0; i < 30; ++i)
        frameMilliseconds(); // the entry
    m_scene->hideCharacterGuide();
    return true;
}

CaptureSceneRun::~CaptureSceneRun() {
    engine::Director* director = engine::Director::getInstance();
    // Without a scene the director was never started, so there is nothing to end.
    if (m_scene) {
        director->end();
        director->mainLoop();
        director->reset();
    }
    // Still empty when start() gave up before naming the folder.
    if (!m_folder.empty())
        std::filesystem::remove_all(m_folder);
}

} // namespace camera_bench
