/*
 * Runs an Xvfb server for the lifetime of an object and points DISPLAY at it. The constructor
 * forks the server, reads the display number it chose from a pipe, and only then saves and
 * replaces DISPLAY; the destructor stops the server and puts the old value back. A failed start
 * leaves a text in m_problem and DISPLAY unchanged.
 */
#include "tests/support/VirtualDisplay.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {
namespace {

// The Xvfb program on PATH, or "".
std::string findXvfb() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        // For the last folder find() gives npos, which is cut to the length; start then passes the
        // end and the loop stops. Empty entries are skipped.
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/Xvfb";
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// Reads the display number the server writes to `fd` once it accepts connections.
std::string readDisplayNumber(int fd, int timeoutMs) {
    std::string number;
    pollfd waiting{fd, POLLIN, 0};
    // The timeout applies to each byte anew. A newline, the end of the pipe or a timeout ends the
    // number.
    while (poll(&waiting, 1, timeoutMs) > 0) {
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got <= 0 || c == '\n')
            break;
        number += c;
    }
    return number;
}

} // namespace

VirtualDisplay::VirtualDisplay(const std::string& screen) {
    const std::string xvfb = findXvfb();
    if (xvfb.empty()) {
        m_problem = "no Xvfb program";
        return;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        m_problem = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    const pid_t child = fork();
    if (child < 0) {
        m_problem = std::string("fork: ") + std::strerror(errno);
        close(pipeFds[0]);
        close(pipeFds[1]);
        return;
    }
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM); // a test that crashes takes its server with it
        close(pipeFds[0]);
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        const std::string fd = std::to_string(pipeFds[1]);
        execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit skips the exit handlers copied from the parent.
        _exit(127);
    }
    // With the parent's write end closed, a server that dies early ends the read at once.
    close(pipeFds[1]);
    const std::string number = readDisplayNumber(pipeFds[0], 20000);
    close(pipeFds[0]);
    if (number.empty()) {
        m_problem = "Xvfb named no display";
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        return;
    }
    m_server = child;
    m_name = ":" + number;
    const char* previous = std::getenv("DISPLAY");
    // Tells an unset DISPLAY from an empty one when restoring.
    m_hadDisplay = previous != nullptr;
    m_previousDisplay = previous ? previous : "";
    setenv("DISPLAY", m_name.c_str(), 1);
}

VirtualDisplay::~VirtualDisplay() {
    if (m_server <= 0)
        return;
    kill(m_server, SIGTERM);
    waitpid(m_server, nullptr, 0);
    if (m_hadDisplay)
        setenv("DISPLAY", m_previousDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

} // namespace testing_support
