package org.playroom.host.desktop;

import static org.junit.Assert.assertEquals;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;
import java.security.MessageDigest;
import java.util.Random;
import org.junit.Rule;
import org.junit.Test;
import org.junit.rules.TemporaryFolder;

public class Md5Test {
    @Rule public TemporaryFolder folder = new TemporaryFolder();

    @Test
    public void streamsFilesOfEverySize() throws Exception {
        int[] sizes = {0, 1, 55, 56, 64, (1 << 20) - 1, 1 << 20, (1 << 20) * 3 + 7};
        Md5 md5 = new Md5(null);
        for (int size : sizes) {
            byte[] bytes = new byte[size];
            new Random(size).nextBytes(bytes);
            Path file = folder.getRoot().toPath().resolve("f" + size);
            Files.write(file, bytes);
            String expected = Md5.hex(MessageDigest.getInstance("MD5").digest(bytes));
            assertEquals("size " + size, expected, md5.calcMD5(file.toString()));
        }
        Files.write(folder.getRoot().toPath().resolve("abc"),
                    "abc".getBytes(StandardCharsets.UTF_8));
        assertEquals("900150983cd24fb0d6963f7d28e17f72",
                     md5.calcMD5(folder.getRoot().toPath().resolve("abc").toString()));
    }

    @Test
    public void unreadablePathsGiveAnEmptyDigest() {
        Md5 md5 = new Md5(null);
        String[] paths = {null, "", folder.getRoot().toString(),
                          folder.getRoot().toPath().resolve("missing").toString(), "bad\0path"};
        for (String path : paths) {
            assertEquals(String.valueOf(path), "", md5.calcMD5(path));
        }
    }

    @Test
    public void aRecordedDigestAnswersOnlyWhileSizeAndTimeMatch() throws Exception {
        Path downloads = folder.newFolder("downloads").toPath();
        try (DownloadService service = new DownloadService(downloads, Runnable::run, null)) {
            Md5 md5 = new Md5(service);
            Path file = downloads.resolve("pkg.zip");
            Files.write(file, "package".getBytes(StandardCharsets.UTF_8));
            String real = Md5.digestFile(file);
            // A record that differs from the bytes shows which answer was given.
            String recorded = "0123456789abcdef0123456789abcdef";
            Md5.writeRecord(file, recorded);
            assertEquals(recorded, md5.calcMD5(file.toString()));

            Files.setLastModifiedTime(
                file, FileTime.fromMillis(Files.getLastModifiedTime(file).toMillis() - 5000));
            assertEquals("a touched file is read again", real, md5.calcMD5(file.toString()));

            Md5.writeRecord(file, recorded);
            long recordedTime = Files.getLastModifiedTime(file).toMillis();
            Files.write(file, "package and more".getBytes(StandardCharsets.UTF_8));
            Files.setLastModifiedTime(file, FileTime.fromMillis(recordedTime));
            assertEquals("a file of another size is read again", Md5.digestFile(file),
                         md5.calcMD5(file.toString()));

            Path elsewhere = folder.getRoot().toPath().resolve("other.zip");
            Files.write(elsewhere, "package".getBytes(StandardCharsets.UTF_8));
            Md5.writeRecord(elsewhere, recorded);
            assertEquals("records outside the download folder are not trusted", real,
                         md5.calcMD5(elsewhere.toString()));
        }
    }
}
