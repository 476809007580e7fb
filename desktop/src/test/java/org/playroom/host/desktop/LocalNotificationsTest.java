package org.playroom.host.desktop;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import org.junit.Rule;
import org.junit.Test;
import org.junit.rules.TemporaryFolder;

public class LocalNotificationsTest {
    @Rule public TemporaryFolder folder = new TemporaryFolder();

    private static LocalNotifications.Notification item(String key, String time) {
        return new LocalNotifications.Notification(key, time, "Time to sing \"" + key + "\"", 1,
                                                   "");
    }

    @Test
    public void remindersAreKeptInAReadableFileAcrossRestarts() throws Exception {
        Path file = folder.getRoot().toPath().resolve("data").resolve("notifications.json");
        LocalNotifications notifications = new LocalNotifications(file);
        assertTrue(notifications.add(item("day3", "20270103090000")));
        assertTrue(notifications.add(item("day1", "20270101090000")));
        assertTrue(notifications.add(item("day2", "20270102090000")));
        assertTrue("the same key replaces", notifications.add(item("day3", "20270104090000")));
        assertFalse(notifications.add(item(null, "20270101090000")));
        assertTrue(notifications.remove("day2"));
        assertFalse(notifications.remove("day2"));

        Object document = JsonCodec.parse(new String(Files.readAllBytes(file), StandardCharsets.UTF_8));
        List<?> items = (List<?>)((Map<?, ?>)document).get("notifications");
        assertEquals(2, items.size());
        assertEquals("day1", JsonCodec.memberText(items.get(0), "key"));
        assertEquals("Time to sing \"day1\"", JsonCodec.memberText(items.get(0), "message"));
        assertEquals("1", JsonCodec.memberText(items.get(0), "extraNumber"));

        LocalNotifications again = new LocalNotifications(file);
        assertEquals(notifications.list(), again.list());
        assertEquals(Arrays.asList(item("day1", "20270101090000")), again.due("20270103000000"));
        assertTrue(again.removeAll());
        assertTrue(new LocalNotifications(file).list().isEmpty());
    }

    @Test
    public void aDamagedFileIsSetAsideAndTheListStartsEmpty() throws Exception {
        String[] damaged = {"{\"notifications\": [", "[]",
                            "{\"notifications\": [{\"message\": 1}]}"};
        for (int i = 0; i < damaged.length; ++i) {
            Path file = folder.getRoot().toPath().resolve("n" + i + ".json");
            Files.write(file, damaged[i].getBytes(StandardCharsets.UTF_8));
            LocalNotifications notifications = new LocalNotifications(file);
            assertTrue(damaged[i], notifications.list().isEmpty());
            assertEquals(damaged[i], new String(Files.readAllBytes(
                                                    file.resolveSibling("n" + i + ".json.corrupt")),
                                                StandardCharsets.UTF_8));
            assertTrue(notifications.add(item("k", "20270101000000")));
            assertEquals(1, new LocalNotifications(file).list().size());
        }
    }
}
