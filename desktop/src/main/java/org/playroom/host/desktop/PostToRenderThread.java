package org.playroom.host.desktop;

/**
 * The render thread's work queue, as seen by a service.
 *
 * <p>Services run HTTP transfers and file work on threads of their own, but every result they
 * report (download states, patcher callbacks, dialog answers) must reach native code on the
 * render thread. A service therefore never calls a listener directly from a worker thread: it
 * hands a {@link Runnable} to this queue, and the host's loop runs it at the start of the next
 * frame. Implementations must accept posts from any thread and must run the posted tasks in the
 * order they were posted.
 */
@FunctionalInterface
public interface PostToRenderThread {
    /** Queues {@code task} to run on the render thread; may be called from any thread. */
    void post(Runnable task);
}
