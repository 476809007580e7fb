/*
 * Runs the launcher as a child process on behalf of a test and gathers what the test checks. SetUp
 * makes an empty folder, the test puts its script and videos there, run() builds a shell command
 * from that folder's paths and collects output and exit status, and TearDown deletes the folder.
 * The pixel helpers then judge pictures loaded from the shots.
 */
#include "support/AppRunTest.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

namespace fs = std::filesystem;

// A single quote cannot be escaped inside single quotes, so each one closes the string, adds an
// escaped quote and reopens it: it's becomes 'it'\''s'. Empty text still gives one (empty)
// argument.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

Pixel pixelAt(const engine::Image& image, int x, int y) {
    const int bpp = image.bytesPerPixel();
    // Nothing checks x and y, so callers must stay inside the image; three bytes are read whatever
    // the pixel size.
    const uint8_t* p = image.pixels().data() + (static_cast<size_t>(y) * image.width() + x) * bpp;
    return {p[0], p[1], p[2]};
}

// Pure magenta is (255, 0, 255); the margins absorb the colour shifts of a yuv420p video.
bool isMagenta(Pixel p) {
    return p.r > 200 && p.g < 70 && p.b > 200;
}

size_t magentaPixels(const engine::Image& image) {
    size_t count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += isMagenta(pixelAt(image, x, y)) ? 1 : 0;
    return count;
}

void AppRunTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id separates test programs running at once, the suite and test names the tests
    // within one.
    m_dir = fs::temp_directory_path() / ("playroom-e2e-" + std::to_string(getpid()) + "-" +
                                         info->test_suite_name() + "-" + info->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "resources" / "testscene");
    fs::create_directories(m_dir / "data");
}

void AppRunTest::TearDown() {
    // With an error code remove_all reports a failed deletion there instead of throwing.
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
}

void AppRunTest::writeScript(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the script is on disk before the
    // launcher starts.
    std::ofstream(path(name)) << text;
}

bool AppRunTest::makeColourVideo(const std::string& relativePath, const std::string& colour,
                                 double seconds) const {
    const fs::path out = m_dir / relativePath;
    fs::create_directories(out.parent_path());
    const std::string command = std::string(PLAYROOM_FFMPEG) +
                                " -v error -y -f lavfi -i color=c=" + colour +
                                ":s=320x180:r=30:d=" + std::to_string(seconds) +
                                " -pix_fmt yuv420p " + quoted(out.string());
    return std::system(command.c_str()) == 0 && fs::exists(out);
}

std::string AppRunTest::appCommand(const std::string& script, const std::string& options) const {
    // The tests read the app's diagnostics, so the console shows every line (--log debug).
    return std::string(PLAYROOM_APP_LAUNCHER) + " " + m_mode + " --log debug" +
           (m_testScene ? " --test-scene" : "") + " --size 1366x768" + " --resources " +
           quoted(path("resources") + ":" + PLAYROOM_BUILT_RESOURCES) + " --data-dir " +
           quoted(path("data")) + " --pictures-dir " + quoted(path("pictures")) + " --script " +
           quoted(path(script)) + " --shots " + quoted(path("shots")) +
           (options.empty() ? "" : " " + options);
}

namespace {

AppRun runCommand(const std::string& command) {
    AppRun result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n;
    // Reading to the end before pclose keeps the child from blocking on a full pipe.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code: on Linux an exit with 3 arrives as 768.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace

AppRun launch(const std::string& arguments) {
    return runCommand(std::string(PLAYROOM_APP_LAUNCHER) + " " + arguments);
}

AppRun AppRunTest::run(const std::string& script, const std::string& options,
                       const std::string& prefix) const {
    // Nothing is put between the two, so a prefix must end with its own space.
    return runCommand(prefix + appCommand(script, options));
}

void LaunchedAppTest::SetUp() {
    // The base comes first because it makes the folder the video goes into.
    AppRunTest::SetUp();
    m_testScene = false;
    ASSERT_TRUE(makeColourVideo("resources/intro_cover/intro_16_9.mp4", "magenta", 1.5))
        << "ffmpeg could not make the intro video";
}

} // namespace e2e
