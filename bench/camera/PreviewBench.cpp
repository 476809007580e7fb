// The live preview against a video, measured on the capture scene at 1366 × 768 on the
// headless surface with the director in virtual time:
//   camera.preview_vs_video_frame   the median frame with the desktop host's synthetic camera
//                                   showing in the scene's 768 × 768 preview square ÷ the
//                                   median frame with a 768 × 768 H.264 video (30 frames a
//                                   second, made here by ffmpeg) playing under the same scene
//                                   in the same place. Both pictures go through the host's
//                                   path: brought to the frame's time before the scene, drawn
//                                   under what the scene leaves transparent after it.
// The measurements alternate in blocks, so that a change in the machine's load falls on both.
#include "bench/camera/CameraBench.h"
#include "camera/CameraCaptureScene.h"
#include "desktop/native/VideoPlayer.h"
#include "desktop/runtime/DesktopCamera.h"
#include "engine/platform/Clock.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;
using camera_bench::frameMilliseconds;
using camera_bench::kHeight;
using camera_bench::kWidth;
using camera_bench::median;

namespace {

constexpr int kBlocks = 6;
constexpr int kFramesPerBlock = 60;
// What the host draws goes under what the scene left transparent.
constexpr BlendFunc kUnder{blend::OneMinusDstAlpha, blend::One};

class SilentListener : public desktop::VideoPlayerListener {
public:
    void onPrepared(int, int) override {}
    void onPlayingInfo(bool, int, int) override {}
    void onComplete() override { complete = true; }
    void onError(desktop::VideoError) override { failed = true; }
    void onScreenshot(const uint8_t*, size_t) override {}
    bool complete = false;
    bool failed = false;
};

void prepareUnderScene() {
    Renderer& renderer = Renderer::getInstance();
    renderer.setViewport(0, 0, kWidth, kHeight);
    renderer.setProjection(
        Renderer::orthographic(static_cast<float>(kWidth), static_cast<float>(kHeight)));
    renderer.loadMatrix(AffineTransform::identity());
}

// The video frame in the preview square, under the scene.
void drawVideoFrame(Texture2D* texture, float left, float side) {
    prepareUnderScene();
    if (!texture)
        return;
    Quad quad;
    quad.bl = {left, 0, {}, 0, 1};
    quad.br = {left + side, 0, {}, 1, 1};
    quad.tl = {left, side, {}, 0, 0};
    quad.tr = {left + side, side, {}, 1, 0};
    Renderer::getInstance().drawQuads(texture, nullptr, kUnder, &quad, 1);
    Renderer::getInstance().flush();
}

bool makeVideo(const std::string& path) {
    const std::string command =
        std::string(PLAYROOM_FFMPEG) +
        " -v error -y -f lavfi -i testsrc2=s=768x768:r=30:d=10 -pix_fmt yuv420p -c:v libx264 \"" +
        path + "\"";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(path);
}

} // namespace

int runPreviewBenchmark() {
    camera_bench::CaptureSceneRun run;
    if (!run.start("preview"))
        return 1;
    CameraCaptureScene* scene = run.scene();
    const std::string video = (run.folder() / "square.mp4").string();
    if (!makeVideo(video)) {
        std::fprintf(stderr, "bench-camera: ffmpeg could not make the video\n");
        return 1;
    }

    // The square the scene asks the host for (CameraCaptureScene::startCamera's rectangle).
    const float left = scene->getLeftBar()->getContentSize().width;
    const float side = static_cast<float>(kHeight);
    desktop::CameraSettings settings;
    settings.camera = "synthetic";
    desktop::DesktopCamera camera(settings, nullptr);
    camera.initCamera(left / kWidth, 0, side / kWidth, 1, true);
    camera.startCamera();
    SilentListener listener;
    desktop::VideoPlayer player(&listener);
    if (!player.open(video)) {
        std::fprintf(stderr, "bench-camera: the video does not open\n");
        return 1;
    }
    player.play();

    const auto previewFrame = [&] {
        return frameMilliseconds([&] { camera.update(Clock::current().now(), kWidth, kHeight); },
                                 [&] {
                                     prepareUnderScene();
                                     camera.draw(kWidth, kHeight, kUnder);
                                     Renderer::getInstance().flush();
                                 });
    };
    const auto videoFrame = [&] {
        return frameMilliseconds([&] { player.update(); },
                                 [&] { drawVideoFrame(player.frameTexture(), left, side); });
    };
    previewFrame();
    videoFrame();
    std::vector<double> preview, played;
    for (int block = 0; block < kBlocks; ++block) {
        for (int i = 0; i < kFramesPerBlock; ++i)
            preview.push_back(previewFrame());
        for (int i = 0; i < kFramesPerBlock; ++i)
            played.push_back(videoFrame());
    }
    if (listener.failed) {
        std::fprintf(stderr, "bench-camera: the video failed to play\n");
        return 1;
    }
    std::printf("frames: with the live preview %.2f ms, with the video %.2f ms\n", median(preview),
                median(played));
    camera_bench::figure("camera.preview_vs_video_frame", median(preview) / median(played));

    player.close();
    camera.endCamera();
    return 0;
}
