package org.playroom.host.desktop;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import org.junit.Test;

public class DialogQueueTest {
    private final RenderQueue m_queue = new RenderQueue();
    private final List<String> m_results = new ArrayList<>();
    private final DialogQueue m_dialogs =
        new DialogQueue(m_queue, new DialogQueue.ResultListener() {
            @Override
            public void onResult(int sequence, int button) {
                m_results.add(sequence + ":" + button);
            }

            @Override
            public void onInputResult(int sequence, int button, String text) {
                m_results.add(sequence + ":" + button + ":" + text);
            }
        });

    @Test
    public void dialogsQueueWithTheirOwnButtonsAndAreAnsweredOnce() {
        m_dialogs.reset();
        m_dialogs.addButton("OK");
        m_dialogs.addButton(null);
        m_dialogs.showMessageBox("Title", null, 1, 7);
        m_dialogs.reset();
        m_dialogs.showInputBox("Name?", "Type it", 2, 7);
        m_dialogs.addButton("late");

        List<DialogQueue.Dialog> pending = m_dialogs.pending();
        assertEquals(2, pending.size());
        assertEquals(new DialogQueue.Dialog(1, 7, DialogQueue.Kind.MESSAGE, "Title", "",
                                            Arrays.asList("OK", "")),
                     pending.get(0));
        assertEquals(Collections.emptyList(), pending.get(1).buttons());
        assertEquals(1, m_dialogs.current().get().sequence());

        assertTrue("no buttons: only a dismissal", m_dialogs.answer(2, -1, null));
        assertFalse(m_dialogs.answer(1, 2, null));
        assertFalse(m_dialogs.answer(1, -2, null));
        assertTrue(m_dialogs.answer(1, 1, "ignored"));
        assertFalse("a second answer is refused", m_dialogs.answer(1, 0, null));
        assertFalse(m_dialogs.answer(99, 0, null));
        assertTrue("results wait for the render thread", m_results.isEmpty());
        m_queue.runPending();
        assertEquals(Arrays.asList("2:-1:", "1:1"), m_results);
        assertTrue(m_dialogs.pending().isEmpty());
    }

    @Test
    public void toastsAreKeptForTheAppAndTheScript() {
        int[] changes = {0};
        m_dialogs.setChangeListener(() -> ++changes[0]);
        m_dialogs.showToast("one");
        m_dialogs.showToast(null);
        assertEquals(Arrays.asList("one", ""),
                     m_dialogs.takeToasts().stream().map(DialogQueue.Toast::text).toList());
        assertTrue(m_dialogs.takeToasts().isEmpty());
        for (int i = 0; i < 300; ++i) {
            m_dialogs.showToast("t" + i);
        }
        List<DialogQueue.Toast> kept = m_dialogs.toasts();
        assertEquals(256, kept.size());
        assertEquals("t299", kept.get(kept.size() - 1).text());
        assertEquals(302, changes[0]);
    }
}
