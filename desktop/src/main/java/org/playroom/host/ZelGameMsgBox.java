package org.playroom.host;

/**
 * Native dialogs; results come back with the sequence number the dialog was shown with.
 *
 * <p>The native side calls the static methods below (each forwards to the installed
 * backend); the static native methods are the callbacks into libplayroom, called on the
 * render thread.
 */
public final class ZelGameMsgBox {
    private ZelGameMsgBox() {}

    public static void reset() {
        Host.backend().msgBox().reset();
    }

    public static void addBtn(String text) {
        Host.backend().msgBox().addBtn(text);
    }

    public static void showMsgBox(String title, String message, int sequence, int dialogId) {
        Host.backend().msgBox().showMsgBox(title, message, sequence, dialogId);
    }

    public static void showMsgInputBox(String title, String message, int sequence, int dialogId) {
        Host.backend().msgBox().showMsgInputBox(title, message, sequence, dialogId);
    }

    public static native void onZelGameMsgBoxResult(int sequence, int button);

    public static native void onZelGameMsgInputBoxResult(int sequence, int button, String text);
}
