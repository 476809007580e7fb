// The device log: every diagnostic of the engine and the system goes here, with a priority
// and a tag ("main", "engine", a facade's name...). Lines go to stderr and, once a log file
// is set, are appended to it as well, in the form "D/tag: text". Tests can install a sink
// that sees every line. Thread-safe: worker threads may log.
#pragma once

#include <cstdarg>
#include <functional>
#include <map>
#include <string>

namespace engine {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

// The one-letter form of a priority, as in "D/tag: text".
char logPriorityLetter(LogPriority priority);

void logWrite(LogPriority priority, const char* tag, const std::string& text);
// printf-style formatting into a string of whatever length the text needs.
std::string formatLogText(const char* format, va_list args);
void logPrint(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Appends every later line to this file (empty path: stop). False when it cannot be opened.
bool setLogFile(const std::string& path);
// When false, lines are not echoed to stderr (the file and the sink still get them).
void setLogToStderr(bool enabled);
// Which lines stderr shows: those of at least `minimum`, or of the tag's own entry in `perTag`.
// The file and the sink still get every line. By default stderr shows every line.
void setLogConsoleFilter(LogPriority minimum, std::map<std::string, LogPriority> perTag = {});

// A sink sees every line after it was written. Returns the sink it replaces.
using LogSink = std::function<void(LogPriority, const std::string& tag, const std::string& text)>;
LogSink setLogSink(LogSink sink);

} // namespace engine

// Logs under the "engine" tag and returns `result` when `condition` holds. The message should
// name the likely mistake, e.g. ENGINE_FAIL_IF(!texture, false, "no texture: was the image
// decoded?").
#define ENGINE_FAIL_IF(condition, result, ...)                                                     \
    do {                                                                                           \
        if (condition) {                                                                           \
            ::engine::logPrint(::engine::LogPriority::Error, "engine", __VA_ARGS__);               \
            return result;                                                                         \
        }                                                                                          \
    } while (0)
