/*
 * Opens host dialogs and routes each answer back to the object that asked. show and showInputBox
 * pass their variable button list to showDialog, which sends the buttons to the host, registers
 * the handler and then opens the dialog under the new sequence number. The host returns that
 * number through the two exported callbacks at the end, where the entry in m_registrations is
 * looked up, removed and used to call the handler. Handlers are raw pointers, so their destructor
 * takes them out of the same map.
 */
#include "host/ZelGameMsgBox.h"

#include "host/detail/HostCall.h"

#include <cstdarg>

using hostdetail::HostCall;

namespace {

const HostFacadeBinding kBinding{PLAYROOM_HOST_PACKAGE "/ZelGameMsgBox", "ZelGameMsgBox"};

void showDialog(ZelGameMsgBox::Type type, ZelGameMsgBoxHandler* handler, int dialogId,
                const char* title, const char* message, va_list buttons) {
    // The reset comes first because buttons are sent one by one and the show call carries no list
    // of its own; buttons left from an earlier dialog must not join this one.
    ZelGMBReset();
    // The list ends at the first null pointer, so callers must finish with nullptr; without it
    // va_arg reads past the arguments. For "Yes", "No", nullptr two buttons are added, answered as
    // 0 and 1.
    while (const char* button = va_arg(buttons, const char*))
        ZelGMBAddBtn(button);
    // Registered before the dialog opens, so the entry already exists however soon the result
    // arrives. The sequence number keeps two open dialogs apart even when they use the same
    // dialogId.
    const int sequence = ZelGameMsgBox::sharedInstance()->registerHandler(handler, dialogId);
    if (type == ZelGameMsgBox::TypeInputBox)
        ZelGMBShowMsgInputBox(title, message, sequence, dialogId);
    else
        ZelGMBShowMsgBox(title, message, sequence, dialogId);
}

void showCall(const char* name, const char* title, const char* message, int sequence,
              int dialogId) {
    HostCall call(kBinding, name, "(Ljava/lang/String;Ljava/lang/String;II)V");
    jstring jtitle = call.string(title);
    jstring jmessage = call.string(message);
    call.callVoid(jtitle, jmessage, static_cast<jint>(sequence), static_cast<jint>(dialogId));
}

} // namespace

extern "C" {

void ZelGMBReset() {
    HostCall call(kBinding, "reset", "()V");
    call.callVoid();
}

void ZelGMBAddBtn(const char* text) {
    HostCall call(kBinding, "addBtn", "(Ljava/lang/String;)V");
    jstring jtext = call.string(text);
    call.callVoid(jtext);
}

void ZelGMBShowMsgBox(const char* title, const char* message, int sequence, int dialogId) {
    showCall("showMsgBox", title, message, sequence, dialogId);
}

void ZelGMBShowMsgInputBox(const char* title, const char* message, int sequence, int dialogId) {
    showCall("showMsgInputBox", title, message, sequence, dialogId);
}

} // extern "C"

int ZelGameMsgBox::g_iCurrentSeqId = 0;

ZelGameMsgBox* ZelGameMsgBox::sharedInstance() {
    // Never destroyed: a host callback may still arrive while the process exits.
    static ZelGameMsgBox* const s_instance = new ZelGameMsgBox();
    return s_instance;
}

void ZelGameMsgBox::show(ZelGameMsgBoxHandler* handler, int dialogId, const char* title,
                         const char* message, ...) {
    va_list buttons;
    va_start(buttons, message);
    showDialog(TypeMessageBox, handler, dialogId, title, message, buttons);
    // showDialog has consumed the list with va_arg, so va_end is the only thing that may still be
    // done with it here.
    va_end(buttons);
}

void ZelGameMsgBox::showInputBox(ZelGameMsgBoxHandler* handler, int dialogId, const char* title,
                                 const char* message, ...) {
    va_list buttons;
    va_start(buttons, message);
    showDialog(TypeInputBox, handler, dialogId, title, message, buttons);
    va_end(buttons);
}

int ZelGameMsgBox::registerHandler(ZelGameMsgBoxHandler* handler, int dialogId) {
    const int sequence = ++g_iCurrentSeqId;
    // A null handler gets an entry too; its result removes the entry and calls nothing.
    m_registrations[sequence] = {handler, dialogId};
    return sequence;
}

std::pair<ZelGameMsgBoxHandler*, int> ZelGameMsgBox::getSeqId2Info(int sequence, bool remove) {
    const auto found = m_registrations.find(sequence);
    if (found == m_registrations.end())
        return {nullptr, -1};
    // Copied, not referenced, because the erase below destroys the map element.
    const auto info = found->second;
    if (remove)
        m_registrations.erase(found);
    return info;
}

// The derived part is already gone when this runs, so the handler serves only as an address to
// compare with the registrations.
ZelGameMsgBoxHandler::~ZelGameMsgBoxHandler() {
    ZelGameMsgBox::sharedInstance()->forgetHandler(this);
}

void ZelGameMsgBox::forgetHandler(ZelGameMsgBoxHandler* handler) {
    for (auto it = m_registrations.begin(); it != m_registrations.end();) {
        // The loop runs to the end because one handler may wait for several dialogs. erase returns
        // the next valid iterator; incrementing the erased one would be undefined.
        if (it->second.first == handler)
            it = m_registrations.erase(it);
        else
            ++it;
    }
}

void ZelGameMsgBox::onMsgBoxResult(int sequence, int button) {
    // The entry is removed before the handler runs, so the handler may open a new dialog or
    // destroy itself inside the callback: nothing here touches the map or the handler afterwards.
    // A repeated result for the same number finds (nullptr, -1) and is dropped.
    const auto [handler, dialogId] = getSeqId2Info(sequence, true);
    if (handler)
        handler->onZelGameMsgBoxResult(dialogId, button);
}

void ZelGameMsgBox::onMsgInputBoxResult(int sequence, int button, const char* text) {
    const auto [handler, dialogId] = getSeqId2Info(sequence, true);
    if (handler)
        handler->onZelGameMsgInputBoxResult(dialogId, button, text);
}

// Host callbacks: static native methods of org.playroom.host.ZelGameMsgBox.

extern "C" JNIEXPORT void JNICALL Java_org_playroom_host_ZelGameMsgBox_onZelGameMsgBoxResult(
    JNIEnv*, jclass, jint sequence, jint button) {
    ZelGameMsgBox::sharedInstance()->onMsgBoxResult(sequence, button);
}

extern "C" JNIEXPORT void JNICALL Java_org_playroom_host_ZelGameMsgBox_onZelGameMsgInputBoxResult(
    JNIEnv* env, jclass, jint sequence, jint button, jstring text) {
    const std::string entered = hostdetail::readHostString(env, text); // the handler's own copy
    // The text pointer is valid only until this function returns; a handler that needs it later
    // must copy it.
    ZelGameMsgBox::sharedInstance()->onMsgInputBoxResult(sequence, button, entered.c_str());
}
