package org.playroom.host.desktop;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.Optional;

/**
 * MD5 digests of files, as the patcher's calcMD5 answers them.
 *
 * <p>API:
 * <pre>
 *   Md5(DownloadService downloads)          downloads may be null (no recorded digests)
 *   String calcMD5(String path)             32 lower-case hex digits; "" when the file cannot
 *                                           be read (missing, a folder, null or empty path)
 *   static String digestFile(Path) throws IOException    always streams the file
 *   static String digestFile(Path, MessageDigest)        the same through a given MD5
 *   static MessageDigest newDigest()        libplayroom's MD5 when loaded (NativeMd5), else
 *                                           the JDK's
 *   static MessageDigest jdkDigest()
 *   static String hex(byte[])
 * </pre>
 * calcMD5 is called on the render thread, so for a file the download service wrote it answers
 * at once from the digest computed while the bytes arrived, as long as the file's size and
 * modification time still equal the ones recorded with it; otherwise (another file, or a file
 * changed since) it streams the file through a 1 MiB buffer. Stateless apart from the service
 * it asks; any thread.
 *
 * <p>Digest record ("&lt;file&gt;.md5" beside a downloaded file, one line, UTF-8):
 * {@code <md5 hex> <size in bytes> <modification time in ms since 1970>\n}.
 */
public final class Md5 {
    private static final int BUFFER = 1 << 20;
    static final String RECORD_SUFFIX = ".md5";

    private final DownloadService m_downloads;

    public Md5(DownloadService downloads) { m_downloads = downloads; }

    public String calcMD5(String path) {
        if (path == null || path.isEmpty()) {
            return "";
        }
        Path file;
        try {
            file = Paths.get(path);
        } catch (RuntimeException badPath) {
            return "";
        }
        if (m_downloads != null) {
            Optional<String> recorded = m_downloads.recordedDigest(file);
            if (recorded.isPresent()) {
                return recorded.get();
            }
        }
        try {
            return digestFile(file);
        } catch (IOException unreadable) {
            ServiceLog.warn("Md5", "cannot read " + path + ": " + unreadable);
            return "";
        }
    }

    public static String digestFile(Path file) throws IOException {
        return digestFile(file, newDigest());
    }

    /** Streams the file through the given fresh MD5 (the benchmark compares two). */
    public static String digestFile(Path file, MessageDigest md5) throws IOException {
        try (FileChannel channel = FileChannel.open(file, StandardOpenOption.READ)) {
            ByteBuffer buffer = ByteBuffer.allocateDirect(BUFFER);
            while (channel.read(buffer) >= 0) {
                buffer.flip();
                md5.update(buffer);
                buffer.clear();
            }
        }
        return hex(md5.digest());
    }

    public static String hex(byte[] bytes) {
        char[] digits = "0123456789abcdef".toCharArray();
        char[] out = new char[bytes.length * 2];
        for (int i = 0; i < bytes.length; ++i) {
            out[2 * i] = digits[(bytes[i] >> 4) & 0xf];
            out[2 * i + 1] = digits[bytes[i] & 0xf];
        }
        return new String(out);
    }

    /** MD5 through libplayroom's block function when the process has it (NativeMd5). */
    static MessageDigest newDigest() { return NativeMd5.create(); }

    /** The JDK's own MD5. */
    public static MessageDigest jdkDigest() {
        try {
            return MessageDigest.getInstance("MD5");
        } catch (NoSuchAlgorithmException impossible) {
            throw new IllegalStateException("every Java runtime has MD5", impossible);
        }
    }

    /** Writes the digest record of {@code file} (its current size and modification time). */
    static void writeRecord(Path file, String digest) throws IOException {
        BasicFileAttributes attributes = Files.readAttributes(file, BasicFileAttributes.class);
        String line = digest + " " + attributes.size() + " " +
                      attributes.lastModifiedTime().toMillis() + "\n";
        AtomicFiles.replace(recordOf(file), line.getBytes(StandardCharsets.UTF_8));
    }

    /** The recorded digest of {@code file} when its size and modification time still match. */
    static Optional<String> readRecord(Path file) {
        try {
            String line = new String(Files.readAllBytes(recordOf(file)), StandardCharsets.UTF_8);
            String[] fields = line.trim().split(" ");
            if (fields.length != 3 || !fields[0].matches("[0-9a-f]{32}")) {
                return Optional.empty();
            }
            BasicFileAttributes attributes = Files.readAttributes(file, BasicFileAttributes.class);
            if (attributes.isRegularFile() && attributes.size() == Long.parseLong(fields[1]) &&
                attributes.lastModifiedTime().toMillis() == Long.parseLong(fields[2])) {
                return Optional.of(fields[0]);
            }
        } catch (NoSuchFileException missing) {
            return Optional.empty();
        } catch (IOException | RuntimeException unreadable) {
            return Optional.empty();
        }
        return Optional.empty();
    }

    static Path recordOf(Path file) {
        return file.resolveSibling(file.getFileName() + RECORD_SUFFIX);
    }
}
