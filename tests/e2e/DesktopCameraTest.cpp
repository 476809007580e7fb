// The desktop host's camera through the app and its test scene: the synthetic camera's
// preview in initCamera's rectangle, changing with the engine clock, a look per face and the
// same pictures in every run; capture reporting state 5 and then a JPEG of the configured
// size; failing and unanswered captures; a picture file as a still camera; a video device
// that cannot be opened giving the synthetic camera.
#include "support/AppFiles.h"
#include "support/AppRunTest.h"

#include <cmath>
#include <regex>

namespace {

namespace fs = std::filesystem;
using namespace e2e;

// Each test writes a script into its own folder, runs the app on it as a separate process, and
// judges the run afterwards from the exit status, the log text, the numbered shots and the files
// left behind. The two pixel helpers below look only inside the preview rectangle, so the rest of
// the scene cannot affect their results. Tests that run the app more than once delete the earlier
// shots first, so a picture that was not taken again fails to load instead of passing as an old
// one.
class DesktopCameraTest : public AppRunTest {
protected:
    // An unreadable shot is recorded as a failure but the test goes on with an empty image,
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    engine::Image shot(const std::string& name) const {
        engine::Image image;
        EXPECT_TRUE(image.initWithFile(path("shots/" + name))) << name;
        return image;
    }
};

// The test scene's preview rectangle in a 1366 x 768 shot, rows from the top.
constexpr double kLeft = 0.23 * 1366, kRight = 0.45 * 1366;
// The scene measures height from the bottom, so the fractions are flipped: 0.66 up becomes row
// 261.1 and 0.38 up becomes row 476.2. With columns 314.2 to 614.7 the rectangle is about 301 x
// 215.
constexpr double kTop = 768 - 0.66 * 768, kBottom = 768 - 0.38 * 768;

// Ends in a newline so that a test can append its own commands directly.
constexpr const char* kStartCamera = R"(wait-scene DesktopTestScene 2000
tap-node onClickAskCamera
wait-node permission1Granted 2000
)";

bool isBlack(Pixel p) {
    return p.r + p.g + p.b < 30;
}

// Pixels inside the rectangle (a 4-pixel margin) that differ between two shots.
int changedInside(const engine::Image& a, const engine::Image& b) {
    // The scanned area is columns 318 to 609 and rows 265 to 471, 60444 pixels in all. A pixel
    // counts when its three channel differences add up to more than 30: 10 in each channel does
    // not count, 11, 10 and 10 does. A result of 0 therefore means equal within that tolerance.
    int changed = 0;
    for (int y = int(kTop) + 4; y < int(kBottom) - 4; ++y)
        for (int x = int(kLeft) + 4; x < int(kRight) - 4; ++x) {
            const Pixel p = pixelAt(a, x, y), q = pixelAt(b, x, y);
            changed += (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b)) > 30;
        }
    return changed;
}

// The mean colour inside the rectangle.
Pixel meanInside(const engine::Image& shot) {
    // n is advanced in the inner loop's header and ends as the number of pixels summed, the
    // divisor for all three channels.
    long sum[3] = {0, 0, 0}, n = 0;
    for (int y = int(kTop) + 4; y < int(kBottom) - 4; ++y)
        for (int x = int(kLeft) + 4; x < int(kRight) - 4; ++x, ++n) {
            const Pixel p = pixelAt(shot, x, y);
            sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
        }
    return {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
}

TEST_F(DesktopCameraTest, TheLivePreviewFollowsTheClockDiffersPerFaceAndRepeats) {
    // Shots are numbered in the order taken. The shot names count faces from one while the log
    // counts from zero: the shot face2 shows what the log calls face 1, and face1 is the starting
    // face again.
    writeScript("live.txt", std::string(kStartCamera) + R"(wait 100
shot live1
wait 500
shot live2
tap-node onClickSwitchFace
wait 100
shot face2
tap-node onClickSwitchFace
wait 100
shot face1
)");
    engine::Image first[4];
    for (int pass = 0; pass < 2; ++pass) {
        fs::remove_all(path("shots"));
        const AppRun app = run("live.txt");
        ASSERT_EQ(app.status, 0) << app.output;
        EXPECT_NE(app.output.find("showing the synthetic camera, face 1"), std::string::npos);
        const engine::Image live1 = shot("01-live1.png"), live2 = shot("02-live2.png"),
                            face2 = shot("03-face2.png"), face1 = shot("04-face1.png");
        // Half a second later the ball has moved on; the other face has another look.
        EXPECT_GT(changedInside(live1, live2), 1000);
        // Means are compared because the picture moves; the starting face must be clearly redder
        // than blue, the other the reverse, by more than 40 levels.
        const Pixel warm = meanInside(live2), cool = meanInside(face2);
        EXPECT_GT(warm.r, warm.b + 40) << warm.r << " " << warm.b;
        EXPECT_GT(cool.b, cool.r + 40) << cool.r << " " << cool.b;
        EXPECT_GT(meanInside(face1).r, meanInside(face1).b + 40); // and back
        if (pass == 0) {
            first[0] = live1, first[1] = live2, first[2] = face2, first[3] = face1;
        } else {
            // Virtual time: the second run shows the very same pictures.
            EXPECT_EQ(changedInside(first[0], live1), 0);
            EXPECT_EQ(changedInside(first[1], live2), 0);
            EXPECT_EQ(changedInside(first[2], face2), 0);
        }
    }
}

TEST_F(DesktopCameraTest, ThePreviewFillsItsRectangleWhileTheCameraRuns) {
    // The first shot is taken before the camera is asked for, so the same points can be checked
    // before, during and after the preview.
    writeScript("rect.txt", std::string("wait-scene DesktopTestScene 2000\nshot before\n") +
                                kStartCamera +
                                "wait 100\nshot running\n"
                                "tap-node onClickEndCamera\nwait 100\nshot stopped\n");
    const AppRun app = run("rect.txt");
    ASSERT_EQ(app.status, 0) << app.output;
    const engine::Image before = shot("01-before.png"), running = shot("02-running.png"),
                        stopped = shot("03-stopped.png");
    const int midX = int((kLeft + kRight) / 2), midY = int((kTop + kBottom) / 2);
    // A pair of points astride one edge. On the left edge these are columns 317 and 310, at row
    // 368, halfway down. A preview that is shifted, too small or too large by more than a few
    // pixels fails at one of them.
    struct Edge {
        int insideX, insideY, outsideX, outsideY;
    };
    // Each edge of the rectangle lies inside the scene's transparent screen, black around.
    const Edge edges[] = {
        {int(kLeft) + 3, midY, int(kLeft) - 4, midY},
        {int(kRight) - 3, midY, int(kRight) + 4, midY},
        {midX, int(kTop) + 3, midX, int(kTop) - 4},
        {midX, int(kBottom) - 3, midX, int(kBottom) + 4},
    };
    for (const Edge& e : edges) {
        EXPECT_FALSE(isBlack(pixelAt(running, e.insideX, e.insideY)))
            << e.insideX << "," << e.insideY;
        EXPECT_TRUE(isBlack(pixelAt(running, e.outsideX, e.outsideY)))
            << e.outsideX << "," << e.outsideY;
        EXPECT_TRUE(isBlack(pixelAt(before, e.insideX, e.insideY)));
        EXPECT_TRUE(isBlack(pixelAt(stopped, e.insideX, e.insideY)));
    }
}

TEST_F(DesktopCameraTest, CaptureReportsStateFiveThenAJpegOfTheConfiguredSize) {
    struct Case {
        const char* option;
        int width, height;
    };
    // Without an option the expected height follows from the width: 1024 * 215 / 301 = 731.4, cut
    // to 731.
    const Case cases[] = {
        {"", 1024, 731},                          // the preview's shape (301 x 215)
        {"--camera-photo 1280x720", 1280, 720},   // not square
        {"--camera-photo 3000x3000", 3000, 3000}, // very large
    };
    writeScript("capture.txt", std::string(kStartCamera) + R"(wait 100
shot preview
tap-node onClickCapture
wait-node cameraState5 100
wait-node capture1Done 20000
tap-node onClickCapture
wait-node capture2Done 20000
)");
    for (const Case& c : cases) {
        // Without this, photos from the previous case could satisfy the file checks below.
        fs::remove_all(path("data"));
        fs::remove_all(path("shots"));
        const AppRun app = run("capture.txt", c.option);
        ASSERT_EQ(app.status, 0) << c.option << app.output;
        const size_t state = app.output.find("camera state 5");
        const size_t done = app.output.find("capture 1 done");
        // Both must be found before they are compared: npos is the largest size_t, so a missing
        // "capture 1 done" would otherwise pass as coming later.
        ASSERT_NE(state, std::string::npos) << app.output;
        ASSERT_NE(done, std::string::npos) << app.output;
        EXPECT_LT(state, done);

        // Two captures, two files, in the data folder's camera folder.
        const fs::path first = path("data/camera/capture-1.jpg");
        const fs::path second = path("data/camera/capture-2.jpg");
        EXPECT_NE(app.output.find("capture 1 done: " + first.string()), std::string::npos)
            << app.output;
        EXPECT_NE(app.output.find("capture 2 done: " + second.string()), std::string::npos);
        engine::Image photo;
        ASSERT_TRUE(photo.initWithFile(first.string())) << c.option;
        EXPECT_EQ(photo.sourceFormat(), engine::ImageFormat::Jpeg);
        EXPECT_EQ(photo.width(), c.width) << c.option;
        EXPECT_EQ(photo.height(), c.height) << c.option;
        EXPECT_TRUE(fs::is_regular_file(second));

        // The photo shows what the preview showed: the top middle of the view square.
        const engine::Image preview = shot("01-preview.png");
        // Both points lie 5% down from the top of the view on its centre line. For 1280 x 720 the
        // side is 720, giving photo pixel (640, 36); the preview's is (464, 271). The tolerance of
        // 12 leaves room for JPEG loss and scaling.
        const double side = std::min(photo.width(), photo.height());
        const Pixel inPhoto =
            pixelAt(photo, photo.width() / 2, int((photo.height() - side) / 2 + 0.05 * side));
        const Pixel inPreview =
            pixelAt(preview, int((kLeft + kRight) / 2), int(kTop + 0.05 * (kBottom - kTop)));
        EXPECT_NEAR(inPhoto.r, inPreview.r, 12) << c.option;
        EXPECT_NEAR(inPhoto.g, inPreview.g, 12) << c.option;
        EXPECT_NEAR(inPhoto.b, inPreview.b, 12) << c.option;
    }
}

TEST_F(DesktopCameraTest, FailingAndUnansweredCapturesBehaveAsConfigured) {
    // The run starts with failing captures and the script changes the outcome twice. The
    // unanswered capture takes no number, so the third tap is the one that ends as capture2Done.
    writeScript("outcomes.txt", std::string(kStartCamera) + R"(tap-node onClickCapture
wait-node cameraState5 100
wait-node capture1Failed 1000
set-camera-capture never
tap-node onClickCapture
wait 3000
expect-no-node capture2Done
expect-no-node capture2Failed
set-camera-capture photo
tap-node onClickCapture
wait-node capture2Done 20000
)");
    const AppRun app = run("outcomes.txt", "--camera-capture fail");
    ASSERT_EQ(app.status, 0) << app.output;
    // [^]* also matches line breaks, which a dot would not, so the three reports may lie on
    // different lines.
    EXPECT_EQ(std::regex_search(app.output, std::regex("camera state 5[^]*camera state 5[^]*"
                                                       "camera state 5")),
              true)
        << "every capture reports state 5: " << app.output;
    // Only the answered photo was written.
    EXPECT_TRUE(fs::is_regular_file(path("data/camera/capture-1.jpg")));
    // Files are numbered by photos written, not by captures finished: the photo reported as
    // capture 2 is capture-1.jpg.
    EXPECT_FALSE(fs::exists(path("data/camera/capture-2.jpg")));
}

TEST_F(DesktopCameraTest, APictureFileIsAStillCamera) {
    // 400 x 300, red on the left half, blue on the right.
    std::vector<uint8_t> pixels(400 * 300 * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        // i counts bytes, so i / 3 is the pixel and its remainder by 400 the column: byte 597 is
        // column 199, still red, and byte 600 is column 200, the first blue one.
        const bool left = (i / 3) % 400 < 200;
        pixels[i] = left ? 220 : 30;
        pixels[i + 1] = 30;
        pixels[i + 2] = left ? 30 : 220;
    }
    engine::Image picture;
    ASSERT_TRUE(picture.initWithPixels(400, 300, false, pixels));
    ASSERT_TRUE(picture.saveToFile(path("still.png")));
    writeScript("still.txt", std::string(kStartCamera) + R"(wait 100
shot one
wait 700
shot two
tap-node onClickCapture
wait-node capture1Done 20000
)");
    const AppRun app = run("still.txt", "--camera " + quoted(path("still.png")));
    ASSERT_EQ(app.status, 0) << app.output;
    const engine::Image one = shot("01-one.png"), two = shot("02-two.png");
    EXPECT_EQ(changedInside(one, two), 0) << "a still camera does not move";
    const int midY = int((kTop + kBottom) / 2);
    // Twenty pixels in from the sides is inside the picture even if it is fitted whole: 4:3 at 215
    // rows is about 287 wide, leaving some 7 columns free on each side.
    const Pixel left = pixelAt(one, int(kLeft) + 20, midY),
                right = pixelAt(one, int(kRight) - 20, midY);
    EXPECT_GT(left.r, 180);
    EXPECT_LT(left.b, 80);
    EXPECT_GT(right.b, 180);
    EXPECT_LT(right.r, 80);
    engine::Image photo;
    ASSERT_TRUE(photo.initWithFile(path("data/camera/capture-1.jpg")));
    // The photo takes the picture file's own size, not the 1024 x 731 of the synthetic camera.
    EXPECT_EQ(photo.width(), 400);
    EXPECT_EQ(photo.height(), 300);
    EXPECT_GT(pixelAt(photo, 50, 150).r, 180);
    EXPECT_GT(pixelAt(photo, 350, 150).b, 180);
}

TEST_F(DesktopCameraTest, ADeviceThatCannotBeOpenedGivesTheSyntheticCamera) {
    writeScript("device.txt", std::string(kStartCamera) + "wait 100\nshot fallback\n");
    // One path names a device, the other a picture file; both must fall back in the same way.
    for (const std::string& camera : {std::string("/dev/video-not-there"), path("missing.png")}) {
        fs::remove_all(path("shots"));
        const AppRun app = run("device.txt", "--camera " + quoted(camera));
        ASSERT_EQ(app.status, 0) << app.output;
        EXPECT_NE(app.output.find("showing the synthetic camera, face 0"), std::string::npos)
            << app.output;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test; only the device path has its message checked.
        if (camera.rfind("/dev/", 0) == 0) {
            EXPECT_NE(app.output.find("cannot open /dev/video-not-there: No such file"),
                      std::string::npos)
                << app.output;
        }
        EXPECT_FALSE(isBlack(meanInside(shot("01-fallback.png"))));
    }
}

TEST_F(DesktopCameraTest, NothingIsWrittenIntoTheHomeFolder) {
    writeFile(path("resources/testscene/album_picture.png"), "picture");
    writeScript("home.txt", std::string(kStartCamera) + R"(tap-node onClickCapture
wait-node capture1Done 20000
tap-node onClickAlbum
wait-node album1Result0 5000
)");
    // The folder must exist, since the directory iterator below throws on a missing one.
    fs::create_directories(path("home"));
    // The assignments go before the command and replace the user's own settings for this run, so
    // anything saved relative to the home folder lands where the test can see it.
    const AppRun app =
        run("home.txt", "", "HOME=" + quoted(path("home")) + " XDG_DATA_HOME= XDG_PICTURES_DIR= ");
    ASSERT_EQ(app.status, 0) << app.output;
    // Shows that a photo really was saved, so an empty home folder does not merely mean that
    // nothing was written.
    EXPECT_TRUE(fs::is_regular_file(path("pictures/Playroom Test/capture-1.jpg")));
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(path("home")))
        written.push_back(entry.path().string());
    // gtest evaluates the message only on failure, so front() is not called on an empty list.
    // Folders are listed too, so even an empty one created there fails the test.
    EXPECT_TRUE(written.empty()) << written.front();
}

} // namespace
