/*
 * Turns printf-style calls carrying Android priority numbers into finished text and passes it to
 * the engine's log, with the number mapped to an engine priority on the way.
 */
#include "host/HostLog.h"

#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

engine::LogPriority toEnginePriority(int priority) {
    switch (priority) {
    case HOST_LOG_VERBOSE:
        return engine::LogPriority::Verbose;
    case HOST_LOG_DEBUG:
        return engine::LogPriority::Debug;
    case HOST_LOG_INFO:
        return engine::LogPriority::Info;
    case HOST_LOG_WARN:
        return engine::LogPriority::Warn;
    // HOST_LOG_ERROR has no case of its own and lands here, as does a larger number such as 7; 1
    // or less becomes Verbose.
    default:
        return priority < HOST_LOG_VERBOSE ? engine::LogPriority::Verbose
                                           : engine::LogPriority::Error;
    }
}

} // namespace

int hostLogPrint(int priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = engine::formatLogText(format, args);
    va_end(args);
    engine::logWrite(toEnginePriority(priority), tag ? tag : "", text);
    return static_cast<int>(text.size());
}
