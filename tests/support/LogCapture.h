// LogCapture: records every log line written while it lives, for assertions on exact texts.
#pragma once

#include "engine/base/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace testing_support {

struct LogLine {
    engine::LogPriority priority;
    std::string tag;
    std::string text;
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    // Texts only, in order (optionally only those with `tag`).
    std::vector<std::string> texts(const std::string& tag = {}) const;
    bool contains(const std::string& text) const;
    // True when some line's text contains `fragment`.
    bool containsFragment(const std::string& fragment) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<LogLine> m_lines;
    engine::LogSink m_previous;
};

} // namespace testing_support
