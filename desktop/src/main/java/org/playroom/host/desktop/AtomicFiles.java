package org.playroom.host.desktop;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;

/**
 * Durable file replacement shared by the services that keep state in files.
 *
 * <p>{@link #replace} writes the new content to a temporary file beside the target, forces it
 * to the disk, renames it over the target in one step and forces the directory entry, so that a
 * reader (or a restart after a crash) sees either the whole old file or the whole new one, never
 * a torn mixture. Stateless; any thread, but two threads must not replace the same file at once.
 */
final class AtomicFiles {
    /** Suffix of the temporary file written before the rename. */
    static final String TEMP_SUFFIX = ".tmp";

    private AtomicFiles() {}

    /** Test hook run after the temporary file is on disk and before the rename. */
    interface BeforeRename {
        void run(Path temporary) throws IOException;
    }

    static void replace(Path target, byte[] content) throws IOException {
        replace(target, content, null);
    }

    static void replace(Path target, byte[] content, BeforeRename hook) throws IOException {
        Path directory = target.toAbsolutePath().getParent();
        Files.createDirectories(directory);
        Path temporary = target.resolveSibling(target.getFileName() + TEMP_SUFFIX);
        try (FileChannel channel =
                 FileChannel.open(temporary, StandardOpenOption.CREATE,
                                  StandardOpenOption.TRUNCATE_EXISTING, StandardOpenOption.WRITE)) {
            ByteBuffer buffer = ByteBuffer.wrap(content);
            while (buffer.hasRemaining()) {
                channel.write(buffer);
            }
            channel.force(true);
        }
        if (hook != null) {
            hook.run(temporary);
        }
        try {
            Files.move(temporary, target, StandardCopyOption.ATOMIC_MOVE,
                       StandardCopyOption.REPLACE_EXISTING);
        } catch (AtomicMoveNotSupportedException notAtomic) {
            Files.move(temporary, target, StandardCopyOption.REPLACE_EXISTING);
        }
        syncDirectory(directory);
    }

    /** Forces a directory's entries (a rename or a new file) to the disk, where Linux allows. */
    static void syncDirectory(Path directory) {
        try (FileChannel channel = FileChannel.open(directory, StandardOpenOption.READ)) {
            channel.force(true);
        } catch (IOException ignored) {
            // Some file systems refuse to open or sync a directory; the rename is still atomic.
        }
    }
}
