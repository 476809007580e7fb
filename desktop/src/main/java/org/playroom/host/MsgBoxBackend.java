package org.playroom.host;

/**
 * Native dialogs behind ZelGameMsgBox: reset, addBtn per button, then showMsgBox or
 * showMsgInputBox. The pressed button comes back through ZelGameMsgBox.onZelGameMsgBoxResult or
 * onZelGameMsgInputBoxResult with the sequence number given here.
 */
public interface MsgBoxBackend {
    void reset();

    void addBtn(String text);

    void showMsgBox(String title, String message, int sequence, int dialogId);

    void showMsgInputBox(String title, String message, int sequence, int dialogId);
}
