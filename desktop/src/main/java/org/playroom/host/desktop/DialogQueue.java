package org.playroom.host.desktop;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Deque;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Optional;

/**
 * Dialogs and toasts waiting to be shown by the desktop app (or answered by a headless script).
 *
 * <p>API (thread-safe; results always reach the listener through the render-thread queue):
 * <pre>
 *   DialogQueue(PostToRenderThread post, ResultListener listener)
 *   void reset()   void addButton(String text)      buttons of the next dialog, in order
 *   void showMessageBox(String title, String message, int sequence, int dialogId)
 *   void showInputBox(String title, String message, int sequence, int dialogId)
 *   List&lt;Dialog&gt; pending()   Optional&lt;Dialog&gt; current()   oldest first
 *   boolean answer(int sequence, int button, String text)
 *   void showToast(String text)   List&lt;Toast&gt; toasts()   List&lt;Toast&gt; takeToasts()
 *   void setChangeListener(Runnable)                 told (on the changing thread) of changes
 *   record Dialog(int sequence, int dialogId, Kind kind, String title, String message,
 *                 List&lt;String&gt; buttons)
 *   record Toast(String text, long shownAtMillis)
 *   interface ResultListener { void onResult(int sequence, int button);
 *                              void onInputResult(int sequence, int button, String text); }
 * </pre>
 * A show takes the buttons added since the last reset (a copy: later buttons do not change it)
 * and queues the dialog; a null title, message or button text is shown as "". A second dialog
 * with a sequence number that is still pending replaces the first in place. {@code answer}
 * removes the dialog and posts its result: button is the index of the pressed button, or -1
 * for a dialog dismissed without one; for an input box, text is what was entered (null is "").
 * An answer for a sequence that is not pending, or with a button outside -1..count-1, is
 * refused (false) and posts nothing, so each dialog is answered once. The last 256 toasts are
 * kept for {@link #toasts}; {@link #takeToasts} hands over and forgets the ones not yet taken.
 */
public final class DialogQueue {
    public enum Kind { MESSAGE, INPUT }

    public record Dialog(int sequence, int dialogId, Kind kind, String title, String message,
                         List<String> buttons) {}

    public record Toast(String text, long shownAtMillis) {}

    /** Receives dialog results on the render thread. */
    public interface ResultListener {
        void onResult(int sequence, int button);

        void onInputResult(int sequence, int button, String text);
    }

    private static final int KEPT_TOASTS = 256;

    private final PostToRenderThread m_post;
    private final ResultListener m_listener;
    private final List<String> m_buttons = new ArrayList<>();
    private final Map<Integer, Dialog> m_pending = new LinkedHashMap<>();
    private final Deque<Toast> m_toasts = new ArrayDeque<>();
    private final List<Toast> m_untaken = new ArrayList<>();
    private volatile Runnable m_changed;

    public DialogQueue(PostToRenderThread post, ResultListener listener) {
        m_post = post;
        m_listener = listener;
    }

    public synchronized void reset() { m_buttons.clear(); }

    public synchronized void addButton(String text) { m_buttons.add(text != null ? text : ""); }

    public void showMessageBox(String title, String message, int sequence, int dialogId) {
        show(Kind.MESSAGE, title, message, sequence, dialogId);
    }

    public void showInputBox(String title, String message, int sequence, int dialogId) {
        show(Kind.INPUT, title, message, sequence, dialogId);
    }

    public synchronized List<Dialog> pending() { return new ArrayList<>(m_pending.values()); }

    public synchronized Optional<Dialog> current() {
        return m_pending.values().stream().findFirst();
    }

    public boolean answer(int sequence, int button, String text) {
        Dialog dialog;
        synchronized (this) {
            dialog = m_pending.get(sequence);
            if (dialog == null || button < -1 || button >= dialog.buttons().size()) {
                return false;
            }
            m_pending.remove(sequence);
        }
        if (m_listener != null) {
            if (dialog.kind() == Kind.INPUT) {
                String entered = text != null ? text : "";
                m_post.post(() -> m_listener.onInputResult(sequence, button, entered));
            } else {
                m_post.post(() -> m_listener.onResult(sequence, button));
            }
        }
        changed();
        return true;
    }

    public void showToast(String text) {
        Toast toast = new Toast(text != null ? text : "", System.currentTimeMillis());
        synchronized (this) {
            m_toasts.addLast(toast);
            if (m_toasts.size() > KEPT_TOASTS) {
                m_toasts.removeFirst();
            }
            m_untaken.add(toast);
            if (m_untaken.size() > KEPT_TOASTS) {
                m_untaken.remove(0);
            }
        }
        changed();
    }

    public synchronized List<Toast> toasts() {
        return Collections.unmodifiableList(new ArrayList<>(m_toasts));
    }

    public synchronized List<Toast> takeToasts() {
        List<Toast> taken = new ArrayList<>(m_untaken);
        m_untaken.clear();
        return taken;
    }

    public void setChangeListener(Runnable listener) { m_changed = listener; }

    private void show(Kind kind, String title, String message, int sequence, int dialogId) {
        synchronized (this) {
            m_pending.put(sequence,
                          new Dialog(sequence, dialogId, kind, title != null ? title : "",
                                     message != null ? message : "", List.copyOf(m_buttons)));
        }
        changed();
    }

    private void changed() {
        Runnable listener = m_changed;
        if (listener != null) {
            listener.run();
        }
    }
}
