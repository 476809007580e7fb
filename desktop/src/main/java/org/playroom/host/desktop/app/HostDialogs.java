package org.playroom.host.desktop.app;

import java.util.Optional;
import org.playroom.host.desktop.DialogQueue;

/**
 * Shows the backend's dialog queue through the native overlay, once per frame on the render
 * thread: the oldest pending dialog is on show (the next one appears when it is answered), new
 * toasts are handed to the overlay (each shows for {@link #TOAST_SECONDS}, then fades), and a
 * button pressed on the drawn dialog answers it in the queue, whose result reaches the native
 * handler at the next drain.
 */
final class HostDialogs {
    static final double TOAST_SECONDS = 2.0;

    private final DialogQueue m_queue;
    private int m_shown = -1;

    HostDialogs(DialogQueue queue) { m_queue = queue; }

    void update() {
        int[] answer = PlayroomRenderer.nativeTakeDialogAnswer();
        if (answer != null) {
            m_queue.answer(answer[0], answer[1], "");
            m_shown = -1;
        }
        Optional<DialogQueue.Dialog> current = m_queue.current();
        if (current.isPresent()) {
            DialogQueue.Dialog dialog = current.get();
            if (dialog.sequence() != m_shown) {
                PlayroomRenderer.nativeShowDialog(dialog.sequence(), dialog.title(),
                                                  dialog.message(),
                                                  dialog.buttons().toArray(new String[0]));
                m_shown = dialog.sequence();
            }
        } else if (m_shown >= 0) {
            PlayroomRenderer.nativeHideDialog();
            m_shown = -1;
        }
        for (DialogQueue.Toast toast : m_queue.takeToasts()) {
            PlayroomRenderer.nativeShowToast(toast.text(), TOAST_SECONDS);
        }
    }

    /** The dialog the user sees, if any. */
    Optional<DialogQueue.Dialog> shown() {
        return m_queue.current().filter(dialog -> dialog.sequence() == m_shown);
    }
}
