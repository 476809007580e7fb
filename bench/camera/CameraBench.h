// What the camera benchmarks share: the 1366 × 768 headless screen with the director in virtual
// time, a timed frame, the median, the FIGURE line, and pictures with grain (so that decoding
// and encoding cost what real pictures do).
#pragma once

#include "bench/support/Figure.h"
#include "bench/support/FrameTiming.h"
#include "engine/base/Types.h"
#include "engine/platform/Clock.h"
#include "engine/renderer/GLSurface.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class CameraCaptureScene;

namespace engine {
class Director;
}

namespace camera_bench {

constexpr int kWidth = 1366;
constexpr int kHeight = 768;

using bench::figure;
using bench::frameMilliseconds;
using bench::median;
// A w × h picture of `base` with grain, opaque within the inscribed circle when `round`.
void writePicture(const std::filesystem::path& file, int w, int h, engine::Color4B base,
                  bool round);

// The capture scene of character 3 running on the headless screen with the build's layouts:
// its character picture and the run's writable folder in a folder of its own, the director in
// virtual time, the entry finished. Ends the director and removes the folder when it goes.
class CaptureSceneRun {
public:
    // False (said on stderr) when there is no GL surface or no scene.
    bool start(const char* name);
    ~CaptureSceneRun();

    CameraCaptureScene* scene() const { return m_scene; }
    const std::filesystem::path& folder() const { return m_folder; }

private:
    std::unique_ptr<engine::GLSurface> m_surface;
    engine::VirtualClock m_clock;
    std::unique_ptr<engine::ScopedClock> m_useClock;
    std::filesystem::path m_folder;
    CameraCaptureScene* m_scene = nullptr;
};

} // namespace camera_bench
