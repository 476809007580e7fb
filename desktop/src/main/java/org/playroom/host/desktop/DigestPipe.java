package org.playroom.host.desktop;

import java.io.IOException;
import java.nio.channels.FileChannel;
import java.security.MessageDigest;
import java.util.concurrent.ArrayBlockingQueue;
import java.util.concurrent.BlockingQueue;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.Executor;
import java.util.concurrent.Semaphore;
import java.util.concurrent.TimeUnit;

/**
 * The second half of a download's receive loop: digests the chunks the network thread has
 * written, on a thread of its own, and every 8 MiB starts forcing the file to the disk on a
 * third thread, so that reading the network, hashing and flushing overlap instead of taking
 * turns (the final force before the rename then has little left to do).
 *
 * <p>The network thread takes a free buffer with {@link #take}, fills it, writes it to the file
 * and hands it over with {@link #submit}; the digest thread hashes the chunks in order and gives
 * the buffers back. {@link #finish} waits until every chunk is hashed and no flush is running,
 * and reports a flush failure. {@link #close} ends the digest thread after the chunks already
 * handed over and waits for a running flush, so the channel can be closed after it. One network
 * thread per pipe.
 */
final class DigestPipe implements AutoCloseable {
    private static final long FLUSH_EVERY = 8L << 20;
    private static final long WAIT_SECONDS = 600;

    private record Chunk(byte[] bytes, int length) {}

    private static final Chunk END = new Chunk(new byte[0], 0);

    private final MessageDigest m_md5;
    private final FileChannel m_channel;
    private final Executor m_executor;
    private final BlockingQueue<byte[]> m_free;
    private final BlockingQueue<Chunk> m_full;
    private final CountDownLatch m_digested = new CountDownLatch(1);
    private final Semaphore m_flush = new Semaphore(1);
    private volatile IOException m_failure;
    private boolean m_ended;

    DigestPipe(MessageDigest md5, FileChannel channel, Executor executor, int buffers,
               int bufferSize) {
        m_md5 = md5;
        m_channel = channel;
        m_executor = executor;
        m_free = new ArrayBlockingQueue<>(buffers);
        m_full = new ArrayBlockingQueue<>(buffers + 1);
        for (int i = 0; i < buffers; ++i) {
            m_free.add(new byte[bufferSize]);
        }
        executor.execute(this::digestLoop);
    }

    /** A free buffer; waits while all of them are being hashed. */
    byte[] take() throws InterruptedException {
        while (true) {
            byte[] buffer = m_free.poll(100, TimeUnit.MILLISECONDS);
            if (buffer != null) {
                return buffer;
            }
            checkHashing();
        }
    }

    /** Hands over a filled buffer (its first {@code length} bytes) for hashing. */
    void submit(byte[] buffer, int length) throws InterruptedException {
        Chunk chunk = new Chunk(buffer, length);
        while (!m_full.offer(chunk, 100, TimeUnit.MILLISECONDS)) {
            checkHashing();
        }
    }

    /** Throws when the digest thread has stopped, so the network thread never waits forever. */
    private void checkHashing() throws InterruptedException {
        if (m_digested.getCount() == 0) {
            throw new InterruptedException("the digest thread has stopped");
        }
    }

    /** Waits until every submitted chunk is hashed and no flush runs; throws when one failed. */
    void finish() throws IOException, InterruptedException {
        end();
        if (!m_digested.await(WAIT_SECONDS, TimeUnit.SECONDS) ||
            !m_flush.tryAcquire(WAIT_SECONDS, TimeUnit.SECONDS)) {
            throw new IOException("hashing or flushing did not finish");
        }
        m_flush.release();
        if (m_failure != null) {
            throw m_failure;
        }
    }

    @Override
    public void close() {
        end();
        try {
            if (m_flush.tryAcquire(WAIT_SECONDS, TimeUnit.SECONDS)) {
                m_flush.release();
            }
        } catch (InterruptedException interrupted) {
            Thread.currentThread().interrupt();
        }
    }

    private void end() {
        if (!m_ended) {
            m_ended = true;
            m_full.add(END); // the queue always keeps room for it
        }
    }

    private void digestLoop() {
        long sinceFlush = 0;
        try {
            while (true) {
                Chunk chunk = m_full.take();
                if (chunk == END) {
                    return;
                }
                m_md5.update(chunk.bytes(), 0, chunk.length());
                sinceFlush += chunk.length();
                if (sinceFlush >= FLUSH_EVERY && startFlush()) {
                    sinceFlush = 0;
                }
                m_free.add(chunk.bytes());
            }
        } catch (InterruptedException interrupted) {
            m_failure = new IOException("hashing was interrupted");
        } finally {
            m_digested.countDown();
        }
    }

    /** Starts forcing what is written so far, unless a flush is running; true when started. */
    private boolean startFlush() {
        if (!m_flush.tryAcquire()) {
            return false;
        }
        try {
            m_executor.execute(() -> {
                try {
                    m_channel.force(false);
                } catch (IOException failure) {
                    m_failure = failure;
                } finally {
                    m_flush.release();
                }
            });
            return true;
        } catch (RuntimeException rejected) {
            m_flush.release();
            return false;
        }
    }
}
