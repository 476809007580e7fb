package org.playroom.host.desktop;

import static org.junit.Assert.assertEquals;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import org.junit.Test;

public class RenderThreadQueueTest {
    @Test
    public void tasksRunInPostingOrderOnlyInsideDrain() {
        RenderThreadQueue queue = new RenderThreadQueue();
        List<String> ran = new ArrayList<>();
        queue.post(() -> ran.add("a"));
        queue.post(() -> ran.add("b"));
        assertEquals(List.of(), ran);
        assertEquals(2, queue.size());
        assertEquals(2, queue.drain());
        assertEquals(List.of("a", "b"), ran);
        assertEquals(0, queue.drain());
    }

    @Test
    public void aTaskPostedDuringDrainWaitsForTheNextDrain() {
        RenderThreadQueue queue = new RenderThreadQueue();
        List<String> ran = new ArrayList<>();
        queue.post(() -> {
            ran.add("first");
            queue.post(() -> ran.add("follow-up"));
        });
        assertEquals(1, queue.drain());
        assertEquals(List.of("first"), ran);
        assertEquals(1, queue.drain());
        assertEquals(List.of("first", "follow-up"), ran);
    }

    @Test
    public void aFailingTaskDoesNotLoseTheOthers() {
        RenderThreadQueue queue = new RenderThreadQueue();
        List<String> ran = new ArrayList<>();
        queue.post(() -> { throw new IllegalStateException("broken report"); });
        queue.post(() -> { throw new UnsatisfiedLinkError("no native library"); });
        queue.post(() -> ran.add("after"));
        assertEquals(3, queue.drain());
        assertEquals(List.of("after"), ran);
    }

    @Test
    public void postsFromManyThreadsEachRunOnceInTheirThreadsOrder() throws Exception {
        RenderThreadQueue queue = new RenderThreadQueue();
        int threads = 8;
        int perThread = 2000;
        List<int[]> ran = Collections.synchronizedList(new ArrayList<>());
        CountDownLatch start = new CountDownLatch(1);
        List<Thread> workers = new ArrayList<>();
        for (int t = 0; t < threads; ++t) {
            int thread = t;
            Thread worker = new Thread(() -> {
                try {
                    start.await();
                } catch (InterruptedException interrupted) {
                    return;
                }
                for (int i = 0; i < perThread; ++i) {
                    int index = i;
                    queue.post(() -> ran.add(new int[] {thread, index}));
                }
            });
            worker.start();
            workers.add(worker);
        }
        start.countDown();
        int drained = 0;
        while (workers.stream().anyMatch(Thread::isAlive)) {
            drained += queue.drain(); // drains race with the posts, as frames do
        }
        for (Thread worker : workers) {
            worker.join();
        }
        drained += queue.drain();
        assertEquals(threads * perThread, drained);
        int[] next = new int[threads];
        for (int[] task : ran) {
            assertEquals(next[task[0]]++, task[1]);
        }
        for (int count : next) {
            assertEquals(perThread, count);
        }
    }
}
