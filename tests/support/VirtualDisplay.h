// A virtual X display for the tests that open a real window: starts Xvfb on a display number
// the server picks itself (-displayfd, so parallel runs never collide), points DISPLAY at it
// while the object lives and stops the server at the end. Without an Xvfb program nothing is
// started (running() is false); scripts/bootstrap installs it, so CI always has one.
#pragma once

#include <string>
#include <sys/types.h>

namespace testing_support {

class VirtualDisplay {
public:
    // `screen` as Xvfb takes it: "WIDTHxHEIGHTxDEPTH".
    explicit VirtualDisplay(const std::string& screen = "1600x900x24");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Whether the server runs; then DISPLAY names it.
    bool running() const { return m_server > 0; }
    // ":N", or "" when not running.
    const std::string& name() const { return m_name; }
    // Why it does not run ("" when it does).
    const std::string& problem() const { return m_problem; }

private:
    pid_t m_server = -1;
    std::string m_name;
    std::string m_problem;
    std::string m_previousDisplay;
    bool m_hadDisplay = false;
};

} // namespace testing_support
