/*
 * Sends each log line to stderr and an optional file under one mutex, then to an optional sink
 * after the lock is dropped. logPrint formats its arguments through formatLogText and passes the
 * result to logWrite, which does the output. The setters change the same shared state under the
 * same mutex, so a new setting takes effect between lines.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::unique_ptr<FILE, int (*)(FILE*)> file{nullptr, &fclose};
    bool toStderr = true;
    LogPriority consoleMinimum = LogPriority::Verbose;
    std::map<std::string, LogPriority> consolePerTag;
    LogSink sink;
};

LogState& state() {
    static LogState* const s_state = new LogState(); // outlives every static that logs at exit
    return *s_state;
}

bool consoleShows(const LogState& s, LogPriority priority, const char* tag) {
    LogPriority minimum = s.consoleMinimum;
    // A tag's own entry replaces the general minimum, whether stricter or looser: with minimum
    // Warn (5) and a Debug (3) entry, that tag's Info (4) shows while other tags' Info is dropped.
    if (!s.consolePerTag.empty()) {
        const auto own = s.consolePerTag.find(tag);
        if (own != s.consolePerTag.end())
            minimum = own->second;
    }
    return priority >= minimum;
}

} // namespace

char logPriorityLetter(LogPriority priority) {
    switch (priority) {
    case LogPriority::Verbose:
        return 'V';
    case LogPriority::Debug:
        return 'D';
    case LogPriority::Info:
        return 'I';
    case LogPriority::Warn:
        return 'W';
    case LogPriority::Error:
        return 'E';
    }
    return '?';
}

void logWrite(LogPriority priority, const char* tag, const std::string& text) {
    LogState& s = state();
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        const char letter = logPriorityLetter(priority);
        if (s.toStderr && consoleShows(s, priority, tag))
            std::fprintf(stderr, "%c/%s: %s\n", letter, tag, text.c_str());
        if (s.file) {
            std::fprintf(s.file.get(), "%c/%s: %s\n", letter, tag, text.c_str());
            std::fflush(s.file.get());
        }
        // Copied under the lock, so a concurrent setLogSink cannot destroy the function during the
        // call; a replaced sink may still get this line.
        sink = s.sink;
    }
    // Called outside the lock so that a sink may log or change the sink itself.
    if (sink)
        sink(priority, tag, text);
}

std::string formatLogText(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // Measures first, on a copy because vsnprintf uses up its va_list: "%d" with 42 gives 2. An
    // error gives a negative length and so an empty text.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

void logPrint(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatLogText(format, args);
    va_end(args);
    logWrite(priority, tag, text);
}

bool setLogFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Closes the old file first, so a failed open leaves no log file at all.
    s.file.reset();
    if (path.empty())
        return true;
    s.file.reset(std::fopen(path.c_str(), "a"));
    return s.file != nullptr;
}

void setLogToStderr(bool enabled) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.toStderr = enabled;
}

void setLogConsoleFilter(LogPriority minimum, std::map<std::string, LogPriority> perTag) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.consoleMinimum = minimum;
    s.consolePerTag = std::move(perTag);
}

LogSink setLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::swap(s.sink, sink);
    return sink;
}

} // namespace engine
