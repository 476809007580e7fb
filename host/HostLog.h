// The host bridge's device log: an `__android_log_print`-shaped front for the engine's log, so
// bridge code reads like the platform code it stands in for. Lines go through engine::logWrite
// ("D/tag: text" on stderr, the log file and any test sink). Any thread may call it.
#pragma once

// Android log priorities; the bridge writes at HOST_LOG_DEBUG.
enum HostLogPriority {
    HOST_LOG_VERBOSE = 2,
    HOST_LOG_DEBUG = 3,
    HOST_LOG_INFO = 4,
    HOST_LOG_WARN = 5,
    HOST_LOG_ERROR = 6,
};

// Formats and writes one line under `tag`. Returns the number of bytes written, as the
// platform call does.
int hostLogPrint(int priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
