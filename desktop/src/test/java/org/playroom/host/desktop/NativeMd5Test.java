package org.playroom.host.desktop;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertTrue;

import java.nio.ByteBuffer;
import java.security.MessageDigest;
import java.util.Random;
import org.junit.Assume;
import org.junit.BeforeClass;
import org.junit.Test;

/**
 * The digest the services make (through libplayroom's block function when the process has it)
 * against the JDK's MD5, for lengths around the block and padding edges and for every way the
 * bytes can arrive: whole, in uneven pieces, as heap and direct buffers, copied halfway, reused.
 * The build runs this class with the library loaded (playroom.loadLibrary), where it must be
 * the library's digest.
 */
public class NativeMd5Test {
    // Around a block, both cases of the padding, and many blocks over several native calls
    // (256 KiB + 17 and 3 MiB + 5 bytes).
    private static final int[] LENGTHS = {0,   1,   55,  56,  57,   63,   64,     65,     119,
                                          120, 127, 128, 129, 1000, 4096, 262161, 3145733};

    @BeforeClass
    public static void loadLibrary() {
        if (Boolean.getBoolean("playroom.loadLibrary")) {
            System.loadLibrary("playroom");
        }
    }

    @Test
    public void isTheLibrarysDigestWhenTheLibraryIsLoaded() {
        // Skipped, not passed, where the library is not loaded (the sanitizer build) or has no
        // block function (not x86-64).
        Assume.assumeTrue(Boolean.getBoolean("playroom.loadLibrary") &&
                          System.getProperty("os.arch").equals("amd64"));
        assertTrue(NativeMd5.linked());
        assertTrue(Md5.newDigest() instanceof NativeMd5);
    }

    @Test
    public void equalsTheJdksDigestHoweverTheBytesArrive() throws Exception {
        // Without the library the digest is the JDK's itself: nothing to compare.
        Assume.assumeTrue(NativeMd5.linked());
        for (int length : LENGTHS) {
            byte[] bytes = new byte[length];
            new Random(length).nextBytes(bytes);
            byte[] expected = Md5.jdkDigest().digest(bytes);
            String what = length + " bytes ";

            assertArrayEquals(what + "whole", expected, Md5.newDigest().digest(bytes));
            assertArrayEquals(what + "in pieces", expected, inPieces(bytes, new Random(~length)));
            assertArrayEquals(what + "heap buffer", expected,
                              asBuffers(bytes, false, new Random(length)));
            assertArrayEquals(what + "direct buffer", expected,
                              asBuffers(bytes, true, new Random(length)));

            MessageDigest halfway = Md5.newDigest();
            halfway.update(bytes, 0, length / 2);
            MessageDigest copy = (MessageDigest)halfway.clone();
            halfway.update(new byte[] {1, 2, 3}); // must not reach the copy
            copy.update(bytes, length / 2, length - length / 2);
            assertArrayEquals(what + "copied halfway", expected, copy.digest());
            assertArrayEquals(what + "after a digest", expected, copy.digest(bytes));
            halfway.reset();
            assertArrayEquals(what + "after a reset", expected, halfway.digest(bytes));
        }
    }

    /** Single bytes, then pieces of random lengths up to two blocks and a half. */
    private static byte[] inPieces(byte[] bytes, Random random) {
        MessageDigest md5 = Md5.newDigest();
        int at = 0;
        for (; at < Math.min(bytes.length, 70); ++at) {
            md5.update(bytes[at]);
        }
        while (at < bytes.length) {
            int piece = Math.min(bytes.length - at, random.nextInt(160) + 1);
            md5.update(bytes, at, piece);
            at += piece;
        }
        return md5.digest();
    }

    /**
     * Buffers of a few bytes and of up to 1 MiB in turn, whose bytes start 3 bytes into them, so
     * that neither the blocks nor the buffer's position line up with its start.
     */
    private static byte[] asBuffers(byte[] bytes, boolean direct, Random random) {
        MessageDigest md5 = Md5.newDigest();
        int at = 0;
        boolean small = true;
        do {
            int piece = small ? random.nextInt(100) + 1 : random.nextInt(1 << 20) + 1;
            small = !small;
            int length = Math.min(piece, bytes.length - at);
            ByteBuffer buffer =
                direct ? ByteBuffer.allocateDirect(length + 3) : ByteBuffer.allocate(length + 3);
            buffer.position(3);
            buffer.put(bytes, at, length);
            buffer.flip().position(3);
            md5.update(buffer);
            at += length;
        } while (at < bytes.length);
        return md5.digest();
    }
}
