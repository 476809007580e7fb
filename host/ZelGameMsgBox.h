// ZelGameMsgBox: native dialogs drawn by the host. show/showInputBox register the asking
// handler under a new sequence number, hand the host the title, message and buttons, and the
// host's result comes back to that handler with the caller's own dialog id. Each registration
// answers once; a result for an unknown sequence number is ignored. Handlers are not owned;
// a handler destroyed while its dialog is open is forgotten (its result is dropped). Render thread.
#pragma once

#include <map>
#include <utility>

class ZelGameMsgBoxHandler {
public:
    // Forgets the dialogs it is waiting for, so no result reaches a destroyed handler.
    virtual ~ZelGameMsgBoxHandler();
    // The pressed button, counted from 0 in the order the buttons were given.
    virtual void onZelGameMsgBoxResult(int dialogId, int button) = 0;
    virtual void onZelGameMsgInputBoxResult(int /*dialogId*/, int /*button*/,
                                            const char* /*text*/) {}
};

class ZelGameMsgBox {
public:
    enum Type { TypeMessageBox = 0, TypeInputBox = 1 };

    // The last sequence number handed out (0 at start; the first dialog gets 1).
    static int g_iCurrentSeqId;

    static ZelGameMsgBox* sharedInstance();

    // show(handler, id, title, message, button texts..., nullptr). The handler may be null
    // (the result is then dropped).
    static void show(ZelGameMsgBoxHandler* handler, int dialogId, const char* title,
                     const char* message, ...);
    static void showInputBox(ZelGameMsgBoxHandler* handler, int dialogId, const char* title,
                             const char* message, ...);

    int registerHandler(ZelGameMsgBoxHandler* handler, int dialogId);
    // The registration of `sequence`, or (nullptr, -1); removed when `remove` is set.
    std::pair<ZelGameMsgBoxHandler*, int> getSeqId2Info(int sequence, bool remove);
    // Drops every registration of `handler` (for a handler that goes away first).
    void forgetHandler(ZelGameMsgBoxHandler* handler);

    // The host callbacks' work.
    void onMsgBoxResult(int sequence, int button);
    void onMsgInputBoxResult(int sequence, int button, const char* text);

private:
    ZelGameMsgBox() = default;

    std::map<int, std::pair<ZelGameMsgBoxHandler*, int>> m_registrations;
};

extern "C" {
void ZelGMBReset();
void ZelGMBAddBtn(const char* text);
void ZelGMBShowMsgBox(const char* title, const char* message, int sequence, int dialogId);
void ZelGMBShowMsgInputBox(const char* title, const char* message, int sequence, int dialogId);
}
