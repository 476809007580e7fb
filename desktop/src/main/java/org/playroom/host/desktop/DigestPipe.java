package org.playroom.host.desktop;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.security.MessageDigest;
import java.util.concurrent.ArrayBlockingQueue;
import java.util.concurrent.BlockingQueue;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.Executor;
import java.util.concurrent.Semaphore;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The second half of a download's receive loop: writes the chunks the network thread has read
 * to the file and digests them, each on a thread of its own, and every 2 MiB written starts
 * forcing the file to the disk on a third thread, so that reading the network, writing, hashing
 * and flushing overlap instead of taking turns. The network thread then only reads: MD5 is
 * slower than a loopback transfer, so any other work on the digest thread (or holding up the
 * network thread) would hold the whole download back.
 *
 * <p>The network thread takes a free buffer with {@link #take}, fills it and hands it over with
 * {@link #submit}; the writer writes the chunks in order at the channel's position, the digest
 * thread hashes them in order, and a buffer is free again once both are done with it. When the
 * last chunk is written the writer forces the file to the disk at once, while the digest thread
 * may still be hashing. {@link #finish} waits until every chunk is written, forced and hashed
 * and no flush is running, and reports a write failure ({@link WriteFailed}) or a flush failure.
 * {@link #close} lets both threads end after the chunks already handed over and waits for them and
 * for a running flush, so the channel can be closed after it. One network thread per pipe.
 */
final class DigestPipe implements AutoCloseable {
    private static final long FLUSH_EVERY = 2L << 20;
    private static final long WAIT_SECONDS = 600;

    /** A filled buffer; free again when both the writer and the digest thread are done. */
    private static final class Chunk {
        final byte[] bytes;
        final int length;
        final AtomicInteger users = new AtomicInteger(2);

        Chunk(byte[] bytes, int length) {
            this.bytes = bytes;
            this.length = length;
        }
    }

    private static final Chunk END = new Chunk(new byte[0], 0);

    private final MessageDigest m_md5;
    private final FileChannel m_channel;
    private final Executor m_executor;
    private final BlockingQueue<byte[]> m_free;
    private final int m_bufferSize;
    private int m_unmade; // buffers not made yet; only the network thread touches it
    private final BlockingQueue<Chunk> m_toHash;
    private final BlockingQueue<Chunk> m_toWrite;
    private final CountDownLatch m_digested = new CountDownLatch(1);
    private final CountDownLatch m_written = new CountDownLatch(1);
    private final Semaphore m_flush = new Semaphore(1);
    private volatile IOException m_failure;
    private volatile boolean m_writeFailed;
    private volatile boolean m_finishing; // the last chunk is the body's last: force the file
    private boolean m_ended;

    /** Writing to the file failed (a local fault, such as a full disk): not the network's. */
    static final class WriteFailed extends IOException {
        private static final long serialVersionUID = 1L;

        WriteFailed(IOException cause) { super(cause.toString(), cause); }
    }

    DigestPipe(MessageDigest md5, FileChannel channel, Executor executor, int buffers,
               int bufferSize) {
        m_md5 = md5;
        m_channel = channel;
        m_executor = executor;
        m_free = new ArrayBlockingQueue<>(buffers);
        m_toHash = new ArrayBlockingQueue<>(buffers + 1);
        m_toWrite = new ArrayBlockingQueue<>(buffers + 1);
        m_bufferSize = bufferSize;
        m_unmade = buffers;
        executor.execute(this::digestLoop);
        try {
            executor.execute(this::writeLoop);
        } catch (RuntimeException rejected) {
            end(); // the digest thread ends at once; then the rejection is the caller's
            throw rejected;
        }
    }

    /**
     * A free buffer; a new one while fewer than the pipe's buffers are made (so the first chunk
     * does not wait for all of them to be allocated and zeroed); waits while all of them are
     * being written or hashed.
     */
    byte[] take() throws IOException, InterruptedException {
        byte[] free = m_free.poll();
        if (free != null) {
            return free;
        }
        if (m_unmade > 0) {
            --m_unmade;
            return new byte[m_bufferSize];
        }
        while (true) {
            byte[] buffer = m_free.poll(100, TimeUnit.MILLISECONDS);
            if (buffer != null) {
                return buffer;
            }
            checkStages();
        }
    }

    /** Hands over a filled buffer (its first {@code length} bytes) to be written and hashed. */
    void submit(byte[] buffer, int length) throws IOException, InterruptedException {
        checkStages();
        Chunk chunk = new Chunk(buffer, length);
        // Each queue has room for every buffer and the end mark: these never wait.
        m_toWrite.add(chunk);
        m_toHash.add(chunk);
    }

    /**
     * Throws when writing failed (the failure) or a thread has stopped, so the network thread
     * never waits forever and stops reading as soon as the file cannot take the bytes.
     */
    private void checkStages() throws IOException, InterruptedException {
        if (m_writeFailed) {
            throw new WriteFailed(m_failure);
        }
        if (m_digested.getCount() == 0 || m_written.getCount() == 0) {
            throw new InterruptedException("the digest or write thread has stopped");
        }
    }

    /**
     * Waits until every submitted chunk is written, forced to the disk and hashed and no flush
     * runs; throws when writing or flushing failed.
     */
    void finish() throws IOException, InterruptedException {
        m_finishing = true;
        end();
        if (!m_written.await(WAIT_SECONDS, TimeUnit.SECONDS) ||
            !m_digested.await(WAIT_SECONDS, TimeUnit.SECONDS) ||
            !m_flush.tryAcquire(WAIT_SECONDS, TimeUnit.SECONDS)) {
            throw new IOException("writing, hashing or flushing did not finish");
        }
        m_flush.release();
        if (m_writeFailed) {
            throw new WriteFailed(m_failure);
        }
        if (m_failure != null) {
            throw m_failure;
        }
    }

    @Override
    public void close() {
        end();
        try {
            m_written.await(WAIT_SECONDS, TimeUnit.SECONDS);
            m_digested.await(WAIT_SECONDS, TimeUnit.SECONDS);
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
            m_toWrite.add(END); // the queues always keep room for it
            m_toHash.add(END);
        }
    }

    private void release(Chunk chunk) {
        if (chunk.users.decrementAndGet() == 0) {
            m_free.add(chunk.bytes);
        }
    }

    private void digestLoop() {
        try {
            while (true) {
                Chunk chunk = m_toHash.take();
                if (chunk == END) {
                    return;
                }
                m_md5.update(chunk.bytes, 0, chunk.length);
                release(chunk);
            }
        } catch (InterruptedException interrupted) {
            fail(new IOException("hashing was interrupted"), false);
        } finally {
            m_digested.countDown();
        }
    }

    private void writeLoop() {
        long sinceFlush = 0;
        boolean writing = true;
        try {
            while (true) {
                Chunk chunk = m_toWrite.take();
                if (chunk == END) {
                    break;
                }
                if (writing) {
                    try {
                        ByteBuffer buffer = ByteBuffer.wrap(chunk.bytes, 0, chunk.length);
                        while (buffer.hasRemaining()) {
                            m_channel.write(buffer);
                        }
                    } catch (IOException failure) {
                        fail(failure, true);
                        writing = false; // the rest is only given back
                    }
                    sinceFlush += chunk.length;
                    if (writing && sinceFlush >= FLUSH_EVERY && startFlush()) {
                        sinceFlush = 0;
                    }
                }
                release(chunk);
            }
            if (writing && m_finishing && m_failure == null) {
                m_channel.force(true); // while the digest thread may still be hashing
            }
        } catch (IOException failure) {
            fail(failure, true);
        } catch (InterruptedException interrupted) {
            fail(new IOException("writing was interrupted"), true);
        } finally {
            m_written.countDown();
        }
    }

    private void fail(IOException failure, boolean writing) {
        if (m_failure == null) {
            m_failure = failure;
        }
        if (writing) {
            m_writeFailed = true;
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
                    fail(failure, false);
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
