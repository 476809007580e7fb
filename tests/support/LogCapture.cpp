/*
 * Takes over the log sink for the object's lifetime and stores lines under a mutex instead of
 * passing them on. The destructor puts the former sink back, so nested captures must end in
 * reverse order. Readers search copies taken under the lock.
 */
#include "tests/support/LogCapture.h"

#include <algorithm>

namespace testing_support {

LogCapture::LogCapture() {
    m_previous = engine::setLogSink(
        [this](engine::LogPriority priority, const std::string& tag, const std::string& text) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back({priority, tag, text});
        });
}

LogCapture::~LogCapture() {
    engine::setLogSink(m_previous);
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

std::vector<std::string> LogCapture::texts(const std::string& tag) const {
    std::vector<std::string> result;
    // lines() locks m_mutex itself and std::mutex is not recursive, so this loop must run without
    // holding the lock.
    for (const LogLine& line : lines())
        if (tag.empty() || line.tag == tag)
            result.push_back(line.text);
    return result;
}

bool LogCapture::contains(const std::string& text) const {
    const auto all = texts();
    return std::find(all.begin(), all.end(), text) != all.end();
}

bool LogCapture::containsFragment(const std::string& fragment) const {
    for (const std::string& text : texts())
        if (text.find(fragment) != std::string::npos)
            return true;
    return false;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

} // namespace testing_support
