package org.playroom.host.desktop;

import static org.junit.Assert.assertArrayEquals;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.function.UnaryOperator;
import org.junit.Rule;
import org.junit.Test;
import org.junit.rules.TemporaryFolder;

public class PropertyStoreTest {
    @Rule public TemporaryFolder folder = new TemporaryFolder();

    private Path storeFile() {
        return folder.getRoot().toPath().resolve("data").resolve("properties.txt");
    }

    @Test
    public void valuesOfEveryTypeSurviveARestartBitForBit() {
        String awkwardKey = "key\twith\ntabs\\and lines";
        String text = "Ünïcødé 한국어 \\t \r\n end";
        PropertyStore store = new PropertyStore(storeFile());
        assertTrue(store.setInt("int", Integer.MIN_VALUE));
        assertTrue(store.setLong("long", Long.MAX_VALUE));
        assertTrue(store.setFloat("float", Float.MIN_VALUE));
        assertTrue(store.setDouble("double", -0.0));
        assertTrue(store.setDouble("nan", Double.NaN));
        assertTrue(store.setDouble("third", 1.0 / 3.0));
        assertTrue(store.setBool("bool", true));
        assertTrue(store.setString(awkwardKey, text));
        assertTrue(store.setString("empty", ""));

        PropertyStore again = new PropertyStore(storeFile());
        assertEquals(Integer.MIN_VALUE, again.getInt("int", 5));
        assertEquals(Long.MAX_VALUE, again.getLong("long", 5));
        assertEquals(Float.floatToRawIntBits(Float.MIN_VALUE),
                     Float.floatToRawIntBits(again.getFloat("float", 5f)));
        assertEquals(Double.doubleToRawLongBits(-0.0),
                     Double.doubleToRawLongBits(again.getDouble("double", 5.0)));
        assertTrue(Double.isNaN(again.getDouble("nan", 5.0)));
        assertEquals(Double.doubleToRawLongBits(1.0 / 3.0),
                     Double.doubleToRawLongBits(again.getDouble("third", 5.0)));
        assertTrue(again.getBool("bool", false));
        assertEquals(text, again.getString(awkwardKey, "default"));
        assertEquals("", again.getString("empty", "default"));
        assertTrue(again.setAsideFiles().isEmpty());
    }

    @Test
    public void unsetKeysWrongTypesAndNullsGiveTheDefault() {
        PropertyStore store = new PropertyStore(storeFile());
        store.setInt("number", 7);
        assertEquals(-3, store.getInt("never set", -3));
        assertEquals("fallback", store.getString("number", "fallback"));
        assertEquals(2.5, store.getDouble("number", 2.5), 0.0);
        assertTrue(store.getBool("number", true));
        assertFalse(store.setInt(null, 1));
        assertEquals(4, store.getInt(null, 4));

        store.setString("text", "x");
        store.setString("text", null);
        assertFalse(new PropertyStore(storeFile()).contains("text"));
        store.setBool("number", false);
        assertEquals(9, new PropertyStore(storeFile()).getInt("number", 9));
    }

    @Test
    public void aProcessKilledBetweenWriteAndRenameKeepsTheLastGoodValues() throws Exception {
        for (String mode : new String[] {"each set", "behind"}) {
            Path file = folder.newFolder().toPath().resolve("properties.txt");
            String java = Path.of(System.getProperty("java.home"), "bin", "java").toString();
            Process child =
                new ProcessBuilder(java, "-cp", System.getProperty("java.class.path"),
                                   PropertyStoreKillChild.class.getName(), file.toString(), mode)
                    .redirectErrorStream(true)
                    .redirectOutput(new File(folder.getRoot(), "child.log"))
                    .start();
            assertTrue(mode + ": child did not finish", child.waitFor(60, TimeUnit.SECONDS));
            assertEquals(mode, PropertyStoreKillChild.KILLED, child.exitValue());
            Path temporary = file.resolveSibling("properties.txt.tmp");
            assertTrue(mode + ": the kill should leave the unfinished write",
                       Files.exists(temporary));

            PropertyStore store = new PropertyStore(file);
            assertEquals(mode, 1, store.getInt("count", -1));
            assertEquals(mode, "first", store.getString("name", ""));
            assertFalse(mode, store.contains("key0"));
            assertFalse(mode, Files.exists(temporary));
            assertTrue(mode, store.setAsideFiles().isEmpty());
        }
    }

    @Test
    public void writingBehindPutsEverySetSinceTheLastFlushIntoOneWrite() throws IOException {
        Path file = storeFile();
        PropertyStore store = new PropertyStore(file);
        int[] writes = {0};
        store.setBeforeRenameHook(temporary -> ++writes[0]);
        store.setWriteBehind(true);
        for (int i = 0; i < 4000; ++i) {
            assertTrue(store.setString("fact_" + i, "value " + i));
        }
        store.setInt("fact_0", 7); // another type replaces the text before it reaches the disk
        assertTrue(store.remove("fact_1"));
        assertEquals(7, store.getInt("fact_0", -1));
        assertFalse("nothing is written before the flush", Files.exists(file));
        assertEquals(0, writes[0]);

        assertTrue(store.flush());
        assertEquals(1, writes[0]);
        assertTrue(store.flush()); // nothing changed: nothing written
        assertTrue(store.setString("fact_2", "value 2")); // the same value: nothing to write
        assertTrue(store.flush());
        assertEquals(1, writes[0]);

        PropertyStore again = new PropertyStore(file);
        assertEquals(7, again.getInt("fact_0", -1));
        assertFalse(again.contains("fact_1"));
        assertEquals("value 3999", again.getString("fact_3999", ""));
        assertEquals(3999, again.keys().size());

        // Off again: each set is on the disk when it returns.
        store.setWriteBehind(false);
        store.setInt("count", 3);
        assertEquals(2, writes[0]);
        assertEquals(3, new PropertyStore(file).getInt("count", -1));
    }

    @Test
    public void aFlushThatFailedIsTriedAgainOnlyAfterTheRetryTime() throws IOException {
        Path file = storeFile();
        PropertyStore store = new PropertyStore(file);
        store.setWriteBehind(true);
        store.setInt("count", 1);
        store.setBeforeRenameHook(temporary -> { throw new IOException("disk full"); });
        assertFalse(store.flushUnlessFailedWithin(TimeUnit.HOURS.toNanos(1)));
        store.setBeforeRenameHook(null);
        assertFalse("within the retry time", store.flushUnlessFailedWithin(TimeUnit.HOURS.toNanos(1)));
        assertFalse(Files.exists(file));
        assertTrue("after it", store.flushUnlessFailedWithin(0));
        assertEquals(1, new PropertyStore(file).getInt("count", -1));
    }

    @Test
    public void aDamagedFileIsSetAsideAndTheLastGoodStateLoads() throws IOException {
        List<UnaryOperator<byte[]>> damages =
            Arrays.asList(bytes
                          -> Arrays.copyOf(bytes, bytes.length / 2), // torn write
                          bytes
                          -> Arrays.copyOf(bytes, bytes.length - 1), // last byte lost
                          bytes
                          -> new byte[0], // empty file
                          bytes
                          -> flip(bytes, bytes.length / 3), // a changed byte
                          bytes
                          -> "garbage\n".getBytes(StandardCharsets.UTF_8), // not a store
                          bytes
                          -> new String(bytes, StandardCharsets.UTF_8) // a hand edit
                                 .replace("i\tcount\t2", "i\tcount\t3")
                                 .getBytes(StandardCharsets.UTF_8));
        for (int i = 0; i < damages.size(); ++i) {
            Path file = folder.getRoot().toPath().resolve("case" + i).resolve("properties.txt");
            PropertyStore store = new PropertyStore(file);
            store.setInt("count", 1);
            store.setString("name", "first");
            store.setInt("count", 2);
            byte[] damaged = damages.get(i).apply(Files.readAllBytes(file));
            Files.write(file, damaged);

            PropertyStore recovered = new PropertyStore(file);
            String label = "damage " + i;
            assertEquals(label, 1, recovered.getInt("count", -1));
            assertEquals(label, "first", recovered.getString("name", ""));
            assertEquals(label, 1, recovered.setAsideFiles().size());
            assertArrayEquals(label, damaged, Files.readAllBytes(recovered.setAsideFiles().get(0)));

            PropertyStore reloaded = new PropertyStore(file);
            assertTrue(label + ": the main file was written back",
                       reloaded.setAsideFiles().isEmpty());
            assertEquals(label, 1, reloaded.getInt("count", -1));
        }
    }

    @Test
    public void damagedFileAndBackupStartEmptyWithoutThrowing() throws IOException {
        Path file = storeFile();
        PropertyStore store = new PropertyStore(file);
        store.setInt("count", 1);
        store.setInt("count", 2);
        Files.write(file, "x".getBytes(StandardCharsets.UTF_8));
        Files.write(file.resolveSibling("properties.txt.bak"), new byte[] {1, 2, 3});

        PropertyStore recovered = new PropertyStore(file);
        assertEquals(-1, recovered.getInt("count", -1));
        assertEquals(2, recovered.setAsideFiles().size());
        assertTrue(recovered.setInt("count", 5));
        assertEquals(5, new PropertyStore(file).getInt("count", -1));
    }

    @Test
    public void aFailedWriteKeepsTheValueAndFlushRetries() throws IOException {
        Path file = storeFile();
        PropertyStore store = new PropertyStore(file);
        store.setInt("count", 1);
        store.setBeforeRenameHook(temporary -> { throw new IOException("disk full"); });
        assertFalse(store.setInt("count", 2));
        assertEquals(2, store.getInt("count", -1));
        assertEquals(1, new PropertyStore(file).getInt("count", -1));
        store.setBeforeRenameHook(null);
        assertTrue(store.flush());
        assertEquals(2, new PropertyStore(file).getInt("count", -1));
    }

    private static byte[] flip(byte[] bytes, int index) {
        byte[] copy = bytes.clone();
        copy[index] ^= 0x01;
        return copy;
    }
}
