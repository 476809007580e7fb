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
    default:
        return priority < HOST_LOG_VERBOSE ? engine::LogPriority::Verbose
                                           : engine::LogPriority::Error;
    }
}

} // namespace

int hostLogPrint(int priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    engine::logWrite(toEnginePriority(priority), tag ? tag : "", text);
    return static_cast<int>(text.size());
}
