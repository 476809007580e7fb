package org.playroom.host.desktop;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.io.ByteArrayOutputStream;
import java.nio.channels.FileChannel;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.security.MessageDigest;
import java.util.Collections;
import java.util.IdentityHashMap;
import java.util.Random;
import java.util.Set;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.TimeUnit;
import org.junit.After;
import org.junit.Rule;
import org.junit.Test;
import org.junit.rules.TemporaryFolder;

public class DigestPipeTest {
    private static final int BUFFERS = 3;
    private static final int BUFFER = 64 * 1024;

    @Rule public TemporaryFolder folder = new TemporaryFolder();
    private final ExecutorService m_executor = Executors.newCachedThreadPool();

    @After
    public void stopThreads() {
        m_executor.shutdownNow();
    }

    /** Pushes chunks of the given lengths through a pipe onto a file that already holds a part. */
    private byte[] pipe(Path file, byte[] part, int[] lengths, MessageDigest md5) throws Exception {
        Random random = new Random(lengths.length);
        ByteArrayOutputStream sent = new ByteArrayOutputStream();
        sent.write(part);
        Files.write(file, part);
        md5.update(part);
        try (FileChannel channel = FileChannel.open(file, StandardOpenOption.WRITE)) {
            channel.position(part.length);
            try (DigestPipe pipe = new DigestPipe(md5, channel, m_executor, BUFFERS, BUFFER)) {
                for (int length : lengths) {
                    byte[] buffer = pipe.take();
                    random.nextBytes(buffer);
                    sent.write(buffer, 0, length);
                    pipe.submit(buffer, length);
                }
                pipe.finish();
            }
        }
        return sent.toByteArray();
    }

    @Test
    public void everyChunkIsWrittenAndHashedInOrder() throws Exception {
        // Buffers are reused while earlier chunks may still be in flight: more chunks than
        // buffers, short, empty and full ones, after a part of an earlier attempt.
        int[][] cases = {
            {},         {1}, {BUFFER}, {0, 5, 0}, {BUFFER, 17, BUFFER, 1, BUFFER, BUFFER, 300},
            new int[40]};
        java.util.Arrays.fill(cases[cases.length - 1], BUFFER - 3);
        byte[][] parts = {new byte[0], "part".getBytes(java.nio.charset.StandardCharsets.UTF_8)};
        int n = 0;
        for (byte[] part : parts) {
            for (int[] lengths : cases) {
                Path file = folder.getRoot().toPath().resolve("file" + n++);
                MessageDigest md5 = Md5.newDigest();
                byte[] sent = pipe(file, part, lengths, md5);
                String what = lengths.length + " chunks after " + part.length + " bytes";
                assertArrayEquals(what, sent, Files.readAllBytes(file));
                assertEquals(what, Md5.hex(MessageDigest.getInstance("MD5").digest(sent)),
                             Md5.hex(md5.digest()));
            }
        }
    }

    @Test
    public void aFileThatCannotTakeTheBytesStopsTheReaderAsALocalFailure() throws Exception {
        Path full = Paths.get("/dev/full"); // every write fails: no space left on the device
        org.junit.Assume.assumeTrue(Files.isWritable(full));
        try (FileChannel channel = FileChannel.open(full, StandardOpenOption.WRITE);
             DigestPipe pipe =
                 new DigestPipe(Md5.newDigest(), channel, m_executor, BUFFERS, BUFFER)) {
            try {
                // The reader goes on only until the writer's failure is seen: never forever.
                for (int i = 0; i < 1000; ++i) {
                    pipe.submit(pipe.take(), BUFFER);
                }
                pipe.finish();
                fail("a write to a full device was taken");
            } catch (DigestPipe.WriteFailed expected) {
                assertTrue(expected.getMessage(), expected.getCause() != null);
            }
        }
    }

    @Test
    public void neverMakesMoreBuffersThanItHas() throws Exception {
        // A digest that stops at its first chunk holds every buffer: the reader gets each of
        // them once, then waits, and after the digest goes on gets one of the same again.
        CountDownLatch go = new CountDownLatch(1);
        MessageDigest stuck = new MessageDigest("MD5") {
            private final MessageDigest m_md5 = Md5.jdkDigest();

            @Override
            protected void engineUpdate(byte input) {
                engineUpdate(new byte[] {input}, 0, 1);
            }

            @Override
            protected void engineUpdate(byte[] input, int offset, int length) {
                try {
                    go.await();
                } catch (InterruptedException interrupted) {
                    Thread.currentThread().interrupt();
                }
                m_md5.update(input, offset, length);
            }

            @Override
            protected byte[] engineDigest() {
                return m_md5.digest();
            }

            @Override
            protected void engineReset() {
                m_md5.reset();
            }
        };
        Path file = folder.getRoot().toPath().resolve("held");
        try (FileChannel channel =
                 FileChannel.open(file, StandardOpenOption.CREATE, StandardOpenOption.WRITE);
             DigestPipe pipe = new DigestPipe(stuck, channel, m_executor, BUFFERS, BUFFER)) {
            try {
                Set<byte[]> made = Collections.newSetFromMap(new IdentityHashMap<>());
                for (int i = 0; i < BUFFERS; ++i) {
                    byte[] buffer = pipe.take();
                    made.add(buffer);
                    pipe.submit(buffer, BUFFER);
                }
                assertEquals(BUFFERS, made.size());
                Future<byte[]> next = m_executor.submit(pipe::take);
                Thread.sleep(200);
                assertFalse("a buffer beyond the pipe's was made", next.isDone());
                go.countDown();
                assertTrue(made.contains(next.get(10, TimeUnit.SECONDS)));
            } finally {
                go.countDown(); // the digest thread never stays held
            }
        }
    }
}
