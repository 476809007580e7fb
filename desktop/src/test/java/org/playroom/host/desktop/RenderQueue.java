package org.playroom.host.desktop;

import static org.junit.Assert.fail;

import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;
import java.util.function.BooleanSupplier;

/** The render-thread queue for tests: the test thread drains it, as the host's loop would. */
final class RenderQueue implements PostToRenderThread {
    private final LinkedBlockingQueue<Runnable> m_tasks = new LinkedBlockingQueue<>();

    @Override
    public void post(Runnable task) {
        m_tasks.add(task);
    }

    /** Runs posted tasks on the calling thread until {@code done} holds; fails on timeout. */
    void runUntil(BooleanSupplier done, long timeoutMillis) {
        long deadline = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(timeoutMillis);
        while (!done.getAsBoolean()) {
            long left = deadline - System.nanoTime();
            if (left <= 0) {
                fail("timed out after " + timeoutMillis + " ms");
            }
            try {
                Runnable task = m_tasks.poll(Math.min(left, TimeUnit.MILLISECONDS.toNanos(20)),
                                             TimeUnit.NANOSECONDS);
                if (task != null) {
                    task.run();
                }
            } catch (InterruptedException interrupted) {
                Thread.currentThread().interrupt();
                fail("interrupted");
            }
        }
    }

    /** Runs whatever is queued now. */
    void runPending() {
        Runnable task;
        while ((task = m_tasks.poll()) != null) {
            task.run();
        }
    }

    /** Polls {@code condition} (no tasks run) until it holds; fails on timeout. */
    static void waitFor(BooleanSupplier condition, long timeoutMillis) {
        long deadline = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(timeoutMillis);
        while (!condition.getAsBoolean()) {
            if (System.nanoTime() > deadline) {
                fail("condition not reached in " + timeoutMillis + " ms");
            }
            try {
                Thread.sleep(10);
            } catch (InterruptedException interrupted) {
                Thread.currentThread().interrupt();
                fail("interrupted");
            }
        }
    }
}
