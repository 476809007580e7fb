package org.playroom.host.desktop;

import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The render thread's queue of host work: every callback into native code waits here until the
 * render loop drains the queue at the start of a frame.
 *
 * <p>API:
 * <pre>
 *   void post(Runnable task)   any thread; tasks run in the order they were posted
 *   int drain()                render thread only: runs the tasks that were queued when it
 *                              started and returns how many ran
 *   int size()                 tasks waiting
 *   void setBeforeEachDrain(Runnable)   work run at the start of every drain, before the
 *                              tasks: what the last frame left to do once (null: none)
 * </pre>
 * A task posted while drain() runs (a callback that leads to another report) waits for the next
 * drain, so one frame's drain always ends. A task that throws is logged and the next one still
 * runs: one broken report never loses the others.
 */
public final class RenderThreadQueue implements PostToRenderThread {
    private static final String TAG = "RenderThreadQueue";

    private final ConcurrentLinkedQueue<Runnable> m_tasks = new ConcurrentLinkedQueue<>();
    private final AtomicInteger m_size = new AtomicInteger();
    private volatile Runnable m_beforeEachDrain;

    public void setBeforeEachDrain(Runnable work) { m_beforeEachDrain = work; }

    @Override
    public void post(Runnable task) {
        if (task == null) {
            return;
        }
        m_tasks.add(task);
        m_size.incrementAndGet();
    }

    public int drain() {
        Runnable before = m_beforeEachDrain;
        if (before != null) {
            try {
                before.run();
            } catch (RuntimeException failure) {
                ServiceLog.warn(TAG, "the work before the drain failed: " + failure);
            }
        }
        int waiting = m_size.get();
        int ran = 0;
        while (ran < waiting) {
            Runnable task = m_tasks.poll();
            if (task == null) {
                break;
            }
            m_size.decrementAndGet();
            ++ran;
            try {
                task.run();
            } catch (RuntimeException | LinkageError failure) {
                ServiceLog.warn(TAG, "a queued host callback failed: " + failure);
            }
        }
        return ran;
    }

    public int size() { return m_size.get(); }
}
