// ZelGameWebLog: named analytics events with key-value texts, sent to the host. No state.
// A failed host call drops that pair (addLogArgs) or the event (sendLog).
#pragma once

class ZelGameWebLog {
public:
    static ZelGameWebLog* sharedInstance();

    // log(event, key, value, key, value, ..., nullptr): the pairs up to the first null key or
    // value (a key without a value is dropped), then the event.
    static void log(const char* event, ...);

private:
    ZelGameWebLog() = default;
};

extern "C" {
void ZelGWLAddLogArgs(const char* key, const char* value);
void ZelGWLSendLog(const char* event);
}
