// The capture scene's frames, measured at 1366 × 768 on the headless surface:
//   camera.capture_stall_vs_frame   the longest frame while a 2048-pixel photo is merged and
//                                   saved (from the frame that hands the host's photo to the
//                                   scene to the frame that asks for the album registration)
//                                   ÷ the longest frame of as many frames of the live scene;
//                                   the median of five of each (single frames vary by 2× on a
//                                   shared machine, so the capture's frames are held against
//                                   normal frames of the same count). The typical frame and
//                                   the longest frame of a capture are printed too, and
//                                   how long a capture takes.
// The scene runs without a host (its host calls fail and are logged away); the host's answers
// are given by calling the scene's report operations, and the storage permission is granted
// through the engine's permission sender. The photo is a noisy 2048 × 2048 JPEG, so decoding
// and encoding cost what a camera's photo does.
#include "bench/camera/CameraBench.h"
#include "camera/CameraCaptureScene.h"
#include "engine/permission/Permission.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using camera_bench::frameMilliseconds;
using camera_bench::median;
using camera_bench::writePicture;

namespace {

constexpr int kNormalFrames = 120;
constexpr int kCaptures = 5;
constexpr int kPhotoSide = 2048;

// The frames of one capture, from the host's photo to the frame that handed the merged photo
// to the album (the scene is live again).
struct CaptureFrames {
    double longest = 0;
    int count = 0;
    double milliseconds = 0; // from the first to the last
};

CaptureFrames framesOfOneCapture(CameraCaptureScene* scene, const std::string& photo) {
    CaptureFrames frames;
    const auto start = std::chrono::steady_clock::now();
    const auto step = [&](const std::function<void()>& before = {}) {
        frames.longest = std::max(frames.longest, frameMilliseconds(before));
        ++frames.count;
    };
    scene->onClickCaptureBtn(nullptr);
    step([&] { scene->onCameraProxyCaptureComplete("", true, photo.c_str()); });
    while (scene->getStage() != CameraCaptureScene::Stage::AskingStorage && scene->isBusy())
        step();
    step([] { deliverPermissionResult(CameraCaptureScene::kStoragePermissionCode, true, false); });
    while (scene->isBusy())
        step();
    frames.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return frames;
}

} // namespace

int runCaptureBenchmark() {
    camera_bench::CaptureSceneRun run;
    if (!run.start("capture"))
        return 1;
    const std::string photo = (run.folder() / "photo.jpg").string();
    writePicture(photo, kPhotoSide, kPhotoSide, {90, 140, 200, 255}, false);
    // The host takes the storage request; the benchmark answers it.
    setPermissionSender([](const RequestPermissionInfo&, const std::string&) { return true; });

    std::vector<double> normal;
    for (int i = 0; i < kNormalFrames; ++i)
        normal.push_back(frameMilliseconds());
    std::vector<double> longestCapturing, longestNormal, captureTimes, captureFrames;
    for (int capture = 0; capture < kCaptures; ++capture) {
        const std::string lastPhoto = run.scene()->getMergedPath();
        const CaptureFrames frames = framesOfOneCapture(run.scene(), photo);
        // A capture that failed part way would be timed short.
        if (run.scene()->getMergedPath() == lastPhoto) {
            std::fprintf(stderr, "bench-camera: capture %d wrote no merged photo\n", capture + 1);
            return 1;
        }
        longestCapturing.push_back(frames.longest);
        captureTimes.push_back(frames.milliseconds);
        captureFrames.push_back(frames.count);
        longestNormal.push_back(bench::longestFrameOf(frames.count));
    }
    std::printf("frames: typical %.2f ms, longest of a capture %.2f ms, longest of as many "
                "without %.2f ms\n",
                median(normal), median(longestCapturing), median(longestNormal));
    std::printf("a capture: %.0f ms from the photo to the album, %.0f frames\n",
                median(captureTimes), median(captureFrames));
    camera_bench::figure("camera.capture_stall_vs_frame",
                         median(longestCapturing) / median(longestNormal));
    setPermissionSender({});
    return 0;
}
