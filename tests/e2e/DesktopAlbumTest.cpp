// The desktop host's photo album and permission answers, through the app and its test scene:
// registerToPhotoAlbum copies on the album's own thread while frames go on, lands the picture
// in the test's own pictures folder and answers each configured result; a script changes a
// permission's answer in the middle of a run, and every request is recorded with its code and
// flag.
#include "support/AppFiles.h"
#include "support/AppRunTest.h"

#include <fcntl.h>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace e2e;

using DesktopAlbumTest = AppRunTest;

const std::string kAlbum = "pictures/Playroom Test";

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DesktopAlbumTest, TheCopyDoesNotHoldUpTheFrames) {
    // A pipe as the picture: the album's copy waits for the test to write it, a real second
    // later, while the app's frames must go on.
    const std::string pipe = path("slow picture.png");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&pipe] {
        const int fd = open(pipe.c_str(), O_WRONLY); // waits for the album to open it
        if (fd < 0)
            return;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const char bytes[] = "not really a png";
        (void)!write(fd, bytes, sizeof bytes - 1);
        close(fd);
    });
    writeScript("album.txt", R"(wait-scene DesktopTestScene 2000
tap-node onClickAlbum
wait-node album1Result0 600000
)");
    const AppRun app = run("album.txt", "--env " + quoted("test_album_source=" + pipe));
    writer.join();
    ASSERT_EQ(app.status, 0) << app.output;
    std::smatch frames;
    ASSERT_TRUE(
        std::regex_search(app.output, frames, std::regex("album 1 result 0 after (\\d+) frames")))
        << app.output;
    // Blocked in the copy, the frame that asked would have been the last for a second.
    EXPECT_GT(std::stoi(frames[1]), 10) << app.output;
    EXPECT_EQ(readFile(path(kAlbum + "/slow picture.png")), "not really a png");
}

TEST_F(DesktopAlbumTest, EachConfiguredResultIsAnswered) {
    writeFile(path("resources/testscene/album_picture.png"), "picture bytes");
    writeScript("results.txt", R"(wait-scene DesktopTestScene 2000
tap-node onClickAlbum
wait-node album1Result1 5000
set-album-result fail
tap-node onClickAlbum
wait-node album2Result2 5000
set-album-result 9
tap-node onClickAlbum
wait-node album3Result9 5000
set-album-result copy
tap-node onClickAlbum
wait-node album4Result0 5000
set-album-result never
tap-node onClickAlbum
wait 2000
expect-no-node album5Result0
expect-no-node album5Result2
)");
    const AppRun app = run("results.txt", "--album-result denied");
    ASSERT_EQ(app.status, 0) << app.output;
    // Only the copy landed, whole, and no temporary file was left by the failing one.
    EXPECT_EQ(filesIn(path(kAlbum)), std::vector<std::string>{"album_picture.png"});
    EXPECT_EQ(readFile(path(kAlbum + "/album_picture.png")), "picture bytes");
}

TEST_F(DesktopAlbumTest, StorageDeniedAnswersOneAndCopiesNothing) {
    writeFile(path("resources/testscene/album_picture.png"), "picture bytes");
    writeScript("denied.txt", R"(wait-scene DesktopTestScene 2000
tap-node onClickAlbum
wait-node album1Result1 5000
set-permission storage grant
tap-node onClickAlbum
wait-node album2Result0 5000
)");
    const AppRun app = run("denied.txt", "--deny storage");
    ASSERT_EQ(app.status, 0) << app.output;
    EXPECT_EQ(filesIn(path(kAlbum)), std::vector<std::string>{"album_picture.png"});
}

TEST_F(DesktopAlbumTest, AScriptChangesPermissionAnswersAndRequestsAreRecorded) {
    writeScript("permissions.txt", R"(wait-scene DesktopTestScene 2000
tap-node onClickAskCamera
wait-node permission1Denied 2000
set-permission camera grant
tap-node onClickAskCamera
wait-node permission2Granted 2000
tap-node onClickAskStorage
wait-node permission3Granted 2000
tap-node onClickAskStorage
wait-node permission4Granted 2000
set-permission storage deny
tap-node onClickAskStorage
wait-node permission5Denied 2000
expect-permission-request 1 4660 false
expect-permission-request 2 4660 false
expect-permission-request 3 22136 false
expect-permission-request 4 22136 false
expect-permission-request 5 22136 true
)");
    const AppRun app = run("permissions.txt", "--deny camera");
    ASSERT_EQ(app.status, 0) << app.output;
    EXPECT_EQ(readFile(path("data/permission-requests.txt")),
              "4660 android.permission.CAMERA false denied\n"
              "4660 android.permission.CAMERA false granted\n"
              "22136 android.permission.WRITE_EXTERNAL_STORAGE false granted\n"
              "22136 android.permission.WRITE_EXTERNAL_STORAGE false granted\n"
              "22136 android.permission.WRITE_EXTERNAL_STORAGE true denied\n");

    // A wrong expectation names the request it saw.
    writeScript("wrong.txt", "tap-node onClickAskStorage\nwait 100\n"
                             "expect-permission-request 1 22136 true\n");
    const AppRun wrong = run("wrong.txt");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.output.find("request 1 was 22136 android.permission.WRITE_EXTERNAL_STORAGE "
                                "false granted"),
              std::string::npos)
        << wrong.output;
}

} // namespace
