// ZelGameWebLog: named analytics events with key-value texts, sent to the host. A failed host
// call drops that pair (addLogArgs) or the event (sendLog).
//
// Every analytics event and viewing record of the app passes here, so one process-wide switch
// (setSendingEnabled, on at start; the parents' "share usage data") stops them all: while it
// is off nothing reaches the host, neither pairs nor events, and nothing is kept to be sent
// later. Any thread.
#pragma once

class ZelGameWebLog {
public:
    static ZelGameWebLog* sharedInstance();

    static void setSendingEnabled(bool enabled);
    static bool isSendingEnabled();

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
