// The camera game end to end with the desktop app's synthetic camera: home, the camera album
// (scrolled), a character, the camera permission, the live preview (moving, and another look
// after a face switch), the character dragged and made bigger, the capture with its flash, the
// success toast and the merged JPEG in the test's own pictures folder with the character where
// it stood; a denied camera and a denied storage with their messages. The character is a
// magenta picture of the test's own (searched before the build's resources), so its pixels
// can be told in the photo.
#include "support/AppFiles.h"
#include "support/AppRunTest.h"

#include <cmath>

namespace {

namespace fs = std::filesystem;
using namespace e2e;

// A 1366 x 768 screen with the 200-point capture menu: the preview square spans x 199 to 967.
constexpr int kSquareLeft = 199, kSquareSide = 768;
constexpr int kCharacterSide = 256;

class CameraGameTest : public LaunchedAppTest {
protected:
    void SetUp() override {
        LaunchedAppTest::SetUp();
        // Character 14 (the grid's panel "frame13"): an opaque magenta square.
        std::string pixels;
        for (int i = 0; i < kCharacterSide * kCharacterSide; ++i)
            pixels += std::string("\xff\x00\xff", 3);
        fs::create_directories(path("resources/camera/img_charactor/original"));
        engine::Image image;
        ASSERT_TRUE(image.initWithPixels(kCharacterSide, kCharacterSide, false,
                                         std::vector<uint8_t>(pixels.begin(), pixels.end())));
        ASSERT_TRUE(
            image.saveToFile(path("resources/camera/img_charactor/original/charactor_14.png")));
        ASSERT_TRUE(
            image.saveToFile(path("resources/camera/img_charactor/original/charactor_1.png")));
    }
    engine::Image shot(const std::string& name) const {
        engine::Image image;
        EXPECT_TRUE(image.initWithFile(path("shots/" + name))) << name;
        return image;
    }
    // The JPEG files of the photo album's folder.
    std::vector<fs::path> albumPhotos() const {
        std::vector<fs::path> photos;
        const fs::path folder = path("pictures/Playroom");
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().extension() == ".jpg")
                    photos.push_back(entry.path());
        return photos;
    }
};

// Pixels of the preview square (a margin of 8, rows from the top) that differ between shots.
int changedInSquare(const engine::Image& a, const engine::Image& b) {
    int changed = 0;
    for (int y = 8; y < kSquareSide - 8; y += 2)
        for (int x = kSquareLeft + 8; x < kSquareLeft + kSquareSide - 8; x += 2) {
            const Pixel p = pixelAt(a, x, y), q = pixelAt(b, x, y);
            changed += (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b)) > 30;
        }
    return changed;
}

Pixel meanInSquare(const engine::Image& shot, int top = 8, int bottom = kSquareSide - 300) {
    long sum[3] = {0, 0, 0}, n = 0;
    for (int y = top; y < bottom; y += 2)
        for (int x = kSquareLeft + 8; x < kSquareLeft + 400; x += 2, ++n) {
            const Pixel p = pixelAt(shot, x, y);
            sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
        }
    return {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
}

TEST_F(CameraGameTest, APhotoWithTheCharacterWhereItStoodReachesThePhotoAlbum) {
    writeScript("camera.txt", R"(wait-scene MainScene 30000
wait 500
tap-node onCameraClick
wait-scene CameraAlbumScene 5000
wait 500
shot album
drag 1100 150 1100 650 400
wait 1500
shot album-scrolled
tap-node frame13
wait-scene CameraCaptureScene 5000
expect-permission-request 1 4660 false
wait 3500
shot live1
wait 500
shot live2
drag 839 128 500 400 500
tap-node onClickScaleUpBtn
tap-node onClickScaleUpBtn
wait 100
shot placed
tap-node onClickCaptureBtn
wait 300
shot flash
wait 8000
expect-toast Your picture was saved to the photo album.
expect-event camera_register_succ
expect-permission-request 2 22136 false
shot saved
tap-node onClickChangeFaceBtn
wait 300
shot face2
tap-node onClickCloseBtn
wait-scene CameraAlbumScene 3000
)");
    const AppRun app = run("camera.txt");
    ASSERT_EQ(app.status, 0) << app.output;

    // The live preview moves; the other face has another look; the flash whitens the square.
    const engine::Image live1 = shot("03-live1.png"), live2 = shot("04-live2.png");
    EXPECT_GT(changedInSquare(live1, live2), 500);
    const Pixel face1 = meanInSquare(shot("07-saved.png")),
                face2 = meanInSquare(shot("08-face2.png"));
    EXPECT_GT(std::abs(face1.r - face2.r) + std::abs(face1.b - face2.b), 60)
        << face1.r << "," << face1.b << " / " << face2.r << "," << face2.b;
    const Pixel flash = meanInSquare(shot("06-flash.png"));
    EXPECT_GT(flash.r + flash.g + flash.b, 3 * 235);
    // The character on screen, where the drag left it, 1.1 times its size.
    EXPECT_TRUE(isMagenta(pixelAt(shot("05-placed.png"), 500, 768 - 400)));

    // One square JPEG in the album; the character at its place and relative size.
    const std::vector<fs::path> photos = albumPhotos();
    ASSERT_EQ(photos.size(), 1u) << app.output;
    engine::Image photo;
    ASSERT_TRUE(photo.initWithFile(photos[0].string()));
    ASSERT_EQ(photo.width(), photo.height());
    const double k = photo.width() / double(kSquareSide);
    const int cx = int((500 - kSquareLeft) * k), cy = photo.height() - int(400 * k);
    const int half = int(kCharacterSide / 2 * 1.1 * k);
    EXPECT_TRUE(isMagenta(pixelAt(photo, cx, cy)));
    EXPECT_TRUE(isMagenta(pixelAt(photo, cx - half + 8, cy - half + 8)));
    EXPECT_TRUE(isMagenta(pixelAt(photo, cx + half - 8, cy + half - 8)));
    EXPECT_FALSE(isMagenta(pixelAt(photo, cx + half + 10, cy)));
    EXPECT_FALSE(isMagenta(pixelAt(photo, cx, cy - half - 10)));
    EXPECT_LT(magentaPixels(photo), size_t(4 * (half + 4) * (half + 4)));
}

TEST_F(CameraGameTest, ADeniedCameraShowsItsMessageEveryTime) {
    // Denied from home on: the start's own permission check is answered before.
    writeScript("denied.txt", R"(wait-scene MainScene 30000
set-permission camera deny
wait 500
tap-node onCameraClick
wait-scene CameraAlbumScene 5000
wait 500
tap-node frame0
wait-dialog 2000
expect-dialog needs the camera
answer-dialog 0
wait 300
expect-no-dialog
tap-node frame0
wait-dialog 2000
expect-dialog needs the camera
answer-dialog 0
expect-scene CameraAlbumScene
)");
    const AppRun app = run("denied.txt");
    ASSERT_EQ(app.status, 0) << app.output;
}

TEST_F(CameraGameTest, ADeniedStorageReturnsToTheCameraAlbumWithItsMessage) {
    writeScript("storage.txt", R"(wait-scene MainScene 30000
set-permission storage deny
wait 500
tap-node onCameraClick
wait-scene CameraAlbumScene 5000
wait 500
tap-node frame0
wait-scene CameraCaptureScene 5000
wait 1000
tap-node onClickCaptureBtn
wait-dialog 15000
expect-dialog could not be saved
expect-event camera_register_fail_access_denied
wait-scene CameraAlbumScene 3000
wait 500
answer-dialog 0
expect-no-dialog
)");
    const AppRun app = run("storage.txt");
    ASSERT_EQ(app.status, 0) << app.output;
    EXPECT_TRUE(albumPhotos().empty());
}

} // namespace
