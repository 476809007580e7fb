package org.playroom.host.desktop;

import java.io.IOException;
import java.nio.channels.FileChannel;
import java.security.MessageDigest;
import java.util.concurrent.ArrayBlockingQueue;
import java.util.concurrent.BlockingQueue;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.Executor;
import java.util.concurrent.TimeUnit;

/**
 * The second half of a download's receive loop, on a thread of its own: digests the chunks the
 * network thread has written and forces the file to the disk every 16 MiB, so that reading the
 * network, hashing and flushing overlap instead of taking turns.
 *
 * <p>The network thread takes a free buffer with {@link #take}, fills it, writes it to the file
 * and hands it over with {@link #submit}; the pipe thread digests it in order and gives it back.
 * {@link #finish} waits until every chunk is digested and reports a flush failure; close ends
 * the pipe thread (after the chunks already handed over). One network thread per pipe.
 */
final class DigestPipe implements AutoCloseable {
    private static final long FORCE_EVERY = 16L << 20;

    private record Chunk(byte[] bytes, int length) {}

    private static final Chunk END = new Chunk(new byte[0], 0);

    private final MessageDigest m_md5;
    private final FileChannel m_channel;
    private final BlockingQueue<byte[]> m_free;
    private final BlockingQueue<Chunk> m_full;
    private final CountDownLatch m_done = new CountDownLatch(1);
    private volatile IOException m_failure;
    private boolean m_ended;

    DigestPipe(MessageDigest md5, FileChannel channel, Executor executor, int buffers,
            int bufferSize) {
        m_md5 = md5;
        m_channel = channel;
        m_free = new ArrayBlockingQueue<>(buffers);
        m_full = new ArrayBlockingQueue<>(buffers + 1);
        for (int i = 0; i < buffers; ++i) {
            m_free.add(new byte[bufferSize]);
        }
        executor.execute(this::digestLoop);
    }

    /** A free buffer; waits while all of them are being digested. */
    byte[] take() throws InterruptedException {
        return m_free.take();
    }

    /** Hands over a filled buffer (its first {@code length} bytes) for digesting. */
    void submit(byte[] buffer, int length) throws InterruptedException {
        m_full.put(new Chunk(buffer, length));
    }

    /** Waits until every submitted chunk is digested; throws when a flush failed. */
    void finish() throws IOException, InterruptedException {
        end();
        if (!m_done.await(10, TimeUnit.MINUTES)) {
            throw new IOException("digesting did not finish");
        }
        if (m_failure != null) {
            throw m_failure;
        }
    }

    @Override
    public void close() {
        end();
    }

    private void end() {
        if (!m_ended) {
            m_ended = true;
            m_full.add(END); // room is always left for it
        }
    }

    private void digestLoop() {
        long sinceForce = 0;
        try {
            while (true) {
                Chunk chunk = m_full.take();
                if (chunk == END) {
                    return;
                }
                m_md5.update(chunk.bytes(), 0, chunk.length());
                sinceForce += chunk.length();
                if (sinceForce >= FORCE_EVERY && m_failure == null) {
                    sinceForce = 0;
                    try {
                        m_channel.force(false);
                    } catch (IOException failure) {
                        m_failure = failure;
                    }
                }
                m_free.add(chunk.bytes());
            }
        } catch (InterruptedException interrupted) {
            m_failure = new IOException("digesting was interrupted");
        } finally {
            m_done.countDown();
        }
    }
}
