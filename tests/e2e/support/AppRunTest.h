// The fixture of the end-to-end tests: each test gets a folder of its own (resources searched
// before the build's, a data folder, shots) and runs the real launcher headless on a script.
#pragma once

#include "engine/image/Image.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace e2e {

struct AppRun {
    int status = -1; // the launcher's exit status; -1 when it did not exit normally
    std::string output;
};

// `text` quoted for /bin/sh.
std::string quoted(const std::string& text);

// The launcher run on nothing but `arguments`, as a person types them, to its end (output and
// error output together).
AppRun launch(const std::string& arguments);

// An RGB pixel of a shot; row 0 is the top.
struct Pixel {
    int r, g, b;
};

Pixel pixelAt(const engine::Image& image, int x, int y);
bool isMagenta(Pixel p);
size_t magentaPixels(const engine::Image& image);

class AppRunTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    void writeScript(const std::string& name, const std::string& text) const;

    // A video of one flat colour (an ffmpeg colour name), 320 x 180, at `relativePath` under
    // this test's folder; false when ffmpeg failed.
    bool makeColourVideo(const std::string& relativePath, const std::string& colour,
                         double seconds) const;

    // The launcher's command line for `script`; `options` go after the fixture's own.
    std::string appCommand(const std::string& script, const std::string& options = "") const;
    // Runs the launcher to its end; `prefix` goes before it (a virtual display for a window).
    AppRun run(const std::string& script, const std::string& options = "",
               const std::string& prefix = "") const;

    std::filesystem::path m_dir;
    bool m_testScene = true; // false: the app's own application object and scenes
    std::string m_mode = "--headless";
};

// The app's own start (no test scene) on a short (1.5 s) magenta intro video of the test's
// folder, which is searched before the build's resources.
class LaunchedAppTest : public AppRunTest {
protected:
    void SetUp() override;
};

} // namespace e2e
