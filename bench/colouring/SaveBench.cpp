// Saving a drawing, measured on the colouring scene at 1366 × 768 on the headless surface:
//   colouring.save_stall_vs_frame   the longest frame while a save runs (from the frame that
//                                   grants the permission, composes the picture and hands it
//                                   to the worker, to the frame that collects the written file)
//                                   ÷ the longest frame of as many frames of the same scene
//                                   without a save; the median of five of each. On a shared
//                                   machine single frames vary by 2× without any save, so the
//                                   save's frames are held against normal frames of the same
//                                   count rather than against one typical frame (that one is
//                                   printed too, with the frame that composes the picture).
//                                   The PNG is encoded and written (with fsync) on the worker,
//                                   so the frames see only the composition and the read-back.
// The scene runs without a host (its host calls fail and are logged away); the pictures are
// noisy fixtures of the shared sizes, so that encoding costs what real artwork does.
#include "bench/support/Figure.h"
#include "bench/support/FrameTiming.h"
#include "colouring/GameDrawScene.h"
#include "colouring/GameDrawSettingManager.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLSurface.h"
#include "engine/scene/Director.h"
#include "framework/LumoLocalizedString.h"
#include "widgets/LumoWidgets.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;

namespace {

using bench::figure;
using bench::frameMilliseconds;
using bench::longestFrameOf;
using bench::median;

constexpr int kWidth = 1366;
constexpr int kHeight = 768;
constexpr int kNormalFrames = 120;
constexpr int kSaves = 5;

// A w × h picture: `base` with grain (so that it compresses like artwork), opaque where
// `opaque(x, y)` holds.
void writePicture(const std::filesystem::path& file, int w, int h, Color4B base,
                  const std::function<bool(int, int)>& opaque) {
    std::mt19937 grain(static_cast<unsigned>(w * 31 + h));
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            const int noise = static_cast<int>(grain() % 24) - 12;
            const bool on = opaque(x, y);
            p[0] = static_cast<uint8_t>(std::clamp(base.r + noise, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp(base.g + noise, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp(base.b + noise, 0, 255));
            p[3] = on ? 255 : 0;
        }
    std::filesystem::create_directories(file.parent_path());
    Image image;
    image.initWithPixels(w, h, true, std::move(pixels));
    image.saveToFile(file.string());
}

void writeFixtures(const std::filesystem::path& root) {
    const auto all = [](int, int) { return true; };
    for (int picture = 1; picture <= 10; ++picture) {
        const std::string n = std::to_string(picture) + ".png";
        writePicture(root / "game/img/sketch" / n, 860, 600, {30, 30, 30, 255},
                     [](int x, int y) { return (x + y) % 97 < 5 || (x * 3 + y) % 151 < 4; });
        writePicture(root / "game/img/color" / n, 860, 600, {240, 120, 60, 255}, all);
    }
    writePicture(root / "game/img/canvas_draw.png", 860, 600, {250, 244, 230, 255}, all);
    writePicture(root / "game/img/crayon.png", 32, 32, {255, 255, 255, 255},
                 [](int x, int y) { return (x - 16) * (x - 16) + (y - 16) * (y - 16) < 225; });
    writePicture(root / GameDrawScene::kBorderPicture, 700, 520, {60, 180, 90, 255},
                 [](int x, int y) { return x < 40 || x >= 660 || y < 40 || y >= 480; });
}

struct SaveFrames {
    double grant = 0;   // the frame that composes and reads the picture back
    double longest = 0; // of every frame of the save
    int count = 0;
};

// The frames of one save, from the grant to the frame that asked for the registration.
SaveFrames framesOfOneSave(GameDrawScene* scene, const std::filesystem::path& album) {
    const auto filesInAlbum = [&] {
        std::error_code ignored;
        auto it = std::filesystem::directory_iterator(album, ignored);
        return static_cast<size_t>(std::distance(it, std::filesystem::directory_iterator()));
    };
    const size_t before = filesInAlbum();
    RequestPermissionInfo grant;
    grant.requestCode = GameDrawScene::kSavePermissionCode;
    SaveFrames frames;
    frames.grant = frameMilliseconds([&] { scene->onRequestPermissionResult(grant, true, false); });
    frames.longest = frames.grant;
    frames.count = 1;
    // The path is set once the worker's file has been collected.
    while (GameDrawSettingManager::shareInstance()->getSavePath().empty() ||
           filesInAlbum() == before) {
        frames.longest = std::max(frames.longest, frameMilliseconds());
        ++frames.count;
    }
    // The host "fails" the registration, so that the next save may start.
    scene->onCameraProxyRegisterPhotoAlbumComplete(
        GameDrawSettingManager::shareInstance()->getSavePath().c_str(), CameraProxyAlbumFailed);
    GameDrawSettingManager::shareInstance()->setSavePath("");
    return frames;
}

} // namespace

int runSaveBenchmark() {
    setLogToStderr(getenv("PLAYROOM_BENCH_LOG") != nullptr); // failing host calls log a line
    auto surface = createHeadlessSurface(kWidth, kHeight);
    if (!surface || !surface->makeCurrent()) {
        std::fprintf(stderr, "bench-colouring: no headless GL surface\n");
        return 1;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("playroom-bench-colouring-" + std::to_string(::getpid()));
    writeFixtures(folder / "resources");
    FileUtils& files = FileUtils::getInstance();
    files.setSearchPaths({(folder / "resources").string(), PLAYROOM_RESOURCE_OUTPUT_DIR});
    files.setWritablePath((folder / "writable").string());
    LumoLocalizedString::sharedInstance()->loadXml("strings/strings.xml", ""); // the album name

    VirtualClock clock;
    ScopedClock useClock(clock);
    Director* director = Director::getInstance();
    director->getOpenGLView()->setFrameSize(kWidth, kHeight);
    director->getOpenGLView()->setDesignResolutionSize(kWidth, kHeight,
                                                       ResolutionPolicy::FixedHeight);
    director->setVirtualTime(true);
    LumoWidgets::installSystemClasses();
    GameDrawScene* scene = GameDrawScene::create();
    if (!scene) {
        std::fprintf(stderr, "bench-colouring: no colouring scene\n");
        return 1;
    }
    director->runWithScene(scene);
    for (int i = 0; i < 30; ++i)
        frameMilliseconds(); // the entry and the tool list's slide

    std::vector<double> normal;
    for (int i = 0; i < kNormalFrames; ++i)
        normal.push_back(frameMilliseconds());
    const std::filesystem::path album = folder / "writable" / "Playroom";
    std::vector<double> grants, longestSaving, longestNormal;
    for (int save = 0; save < kSaves; ++save) {
        const SaveFrames frames = framesOfOneSave(scene, album);
        grants.push_back(frames.grant);
        longestSaving.push_back(frames.longest);
        longestNormal.push_back(longestFrameOf(frames.count));
    }
    std::printf("frames: typical %.2f ms, composing %.2f ms, longest of a save %.2f ms, longest "
                "of as many without %.2f ms\n",
                median(normal), median(grants), median(longestSaving), median(longestNormal));
    figure("colouring.save_stall_vs_frame", median(longestSaving) / median(longestNormal));

    director->end();
    director->mainLoop();
    director->reset();
    std::filesystem::remove_all(folder);
    return 0;
}
