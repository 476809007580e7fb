package org.playroom.host.desktop;

import java.nio.ByteBuffer;
import java.security.MessageDigest;

/**
 * MD5 whose block function runs in libplayroom (desktop/runtime/Md5Blocks), about a tenth
 * faster than the JDK's own here. A download on the loopback goes no faster than its digest
 * (see DigestPipe), so that tenth is the download's. This class keeps the partial block, the
 * length and the padding; the library runs whole blocks.
 *
 * <p>{@link #create} gives one when the process has loaded the library and the library has the
 * function (an x86-64 build), else the JDK's MD5: the services work alike without the library
 * (their own tests, tools), only slower. Not thread-safe, as no MessageDigest is.
 */
final class NativeMd5 extends MessageDigest implements Cloneable {
    private static final int BLOCK = 64;
    // Blocks a native call takes at most: the critical section that pins a byte array stays
    // under a millisecond, so the garbage collector never waits on a whole chunk.
    private static final int BLOCKS_PER_CALL = 4096;
    private static volatile boolean s_linked;

    private int[] m_state = new int[4];
    private byte[] m_partial = new byte[BLOCK];
    private int m_partialLength;
    private long m_length;

    private NativeMd5() {
        super("MD5");
        engineReset();
    }

    /** MD5 through the library when it is loaded and has the function, else the JDK's. */
    static MessageDigest create() { return linked() ? new NativeMd5() : Md5.jdkDigest(); }

    /**
     * True once the library answers. A process that has not loaded it yet is asked again next
     * time: the app loads the library while its services start.
     */
    static boolean linked() {
        if (!s_linked) {
            try {
                s_linked = nativeBuilt();
            } catch (UnsatisfiedLinkError notLoaded) {
                return false;
            }
        }
        return s_linked;
    }

    @Override
    protected int engineGetDigestLength() {
        return 16;
    }

    @Override
    protected void engineReset() {
        m_state[0] = 0x67452301;
        m_state[1] = 0xefcdab89;
        m_state[2] = 0x98badcfe;
        m_state[3] = 0x10325476;
        m_partialLength = 0;
        m_length = 0;
    }

    @Override
    protected void engineUpdate(byte input) {
        engineUpdate(new byte[] {input}, 0, 1);
    }

    @Override
    protected void engineUpdate(byte[] input, int offset, int length) {
        if (offset < 0 || length < 0 || offset > input.length - length) {
            throw new IndexOutOfBoundsException("no such range of the input");
        }
        m_length += length;
        int taken = fillPartial(input, offset, length);
        offset += taken;
        length -= taken;
        if (length == 0) {
            return; // all of it went into the partial block
        }
        int blocks = length / BLOCK;
        while (blocks > 0) {
            int now = Math.min(blocks, BLOCKS_PER_CALL);
            nativeBlocks(m_state, input, offset, now);
            offset += now * BLOCK;
            length -= now * BLOCK;
            blocks -= now;
        }
        System.arraycopy(input, offset, m_partial, 0, length);
        m_partialLength = length;
    }

    @Override
    protected void engineUpdate(ByteBuffer input) {
        if (!input.isDirect()) {
            super.engineUpdate(input); // by way of the byte[] update
            return;
        }
        int length = input.remaining();
        m_length += length;
        while (m_partialLength > 0 && input.hasRemaining()) {
            int take = Math.min(BLOCK - m_partialLength, input.remaining());
            input.get(m_partial, m_partialLength, take);
            m_partialLength += take;
            finishPartialBlock();
        }
        if (!input.hasRemaining()) {
            return; // all of it went into the partial block
        }
        int blocks = input.remaining() / BLOCK;
        if (blocks > 0) {
            nativeDirectBlocks(m_state, input, input.position(), blocks);
            input.position(input.position() + blocks * BLOCK);
        }
        m_partialLength = input.remaining();
        input.get(m_partial, 0, m_partialLength);
    }

    @Override
    protected byte[] engineDigest() {
        long bits = m_length * 8;
        byte[] padding = new byte[(m_partialLength < 56 ? 56 : 120) - m_partialLength + 8];
        padding[0] = (byte)0x80;
        for (int i = 0; i < 8; ++i) {
            padding[padding.length - 8 + i] = (byte)(bits >>> (8 * i));
        }
        engineUpdate(padding, 0, padding.length);
        byte[] digest = new byte[16];
        for (int i = 0; i < 16; ++i) {
            digest[i] = (byte)(m_state[i / 4] >>> (8 * (i % 4)));
        }
        engineReset();
        return digest;
    }

    @Override
    public Object clone() throws CloneNotSupportedException {
        NativeMd5 copy = (NativeMd5)super.clone();
        copy.m_state = m_state.clone();
        copy.m_partial = m_partial.clone();
        return copy;
    }

    /** Tops the partial block up from the input; hashes it once full. The bytes it took. */
    private int fillPartial(byte[] input, int offset, int length) {
        if (m_partialLength == 0) {
            return 0;
        }
        int take = Math.min(BLOCK - m_partialLength, length);
        System.arraycopy(input, offset, m_partial, m_partialLength, take);
        m_partialLength += take;
        finishPartialBlock();
        return take;
    }

    private void finishPartialBlock() {
        if (m_partialLength == BLOCK) {
            nativeBlocks(m_state, m_partial, 0, 1);
            m_partialLength = 0;
        }
    }

    private static native boolean nativeBuilt();

    private static native void nativeBlocks(int[] state, byte[] data, int offset, int blocks);

    private static native void nativeDirectBlocks(int[] state, ByteBuffer data, int offset,
                                                  int blocks);
}
