package org.playroom.host.desktop;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.time.Instant;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import org.junit.Rule;
import org.junit.Test;
import org.junit.rules.TemporaryFolder;

public class EventLogTest {
    @Rule public TemporaryFolder folder = new TemporaryFolder();

    @Test
    public void eventsAreAppendedAsJsonLinesWithTheirPairsInOrder() throws Exception {
        Path file = folder.getRoot().toPath().resolve("logs").resolve("events.jsonl");
        EventLog log = new EventLog(file, () -> Instant.parse("2027-01-01T09:00:00Z"));
        log.addLogArgs("item_name", "3");
        log.addLogArgs("b", "x");
        log.addLogArgs(null, "dropped");
        log.addLogArgs("c", null);
        log.addLogArgs("item_name", "4");
        assertTrue(log.sendLog("download_complete"));
        assertTrue(log.sendLog("no_args"));
        log.addLogArgs("lost", "with the event");
        assertFalse(log.sendLog(null));
        assertTrue(log.sendLog("after_null"));
        Files.write(file, "not json\n".getBytes(StandardCharsets.UTF_8), StandardOpenOption.APPEND);
        Map<String, String> quoted = new LinkedHashMap<>();
        quoted.put("text", "line\nbreak \"quoted\" é");
        assertTrue(log.log("movie_play_info", quoted));

        List<String> lines = Files.readAllLines(file, StandardCharsets.UTF_8);
        assertEquals("{\"time\":\"2027-01-01T09:00:00Z\",\"event\":\"download_complete\","
                         + "\"args\":{\"b\":\"x\",\"item_name\":\"4\"}}",
                     lines.get(0));
        assertEquals(5, lines.size());
        List<Map<String, Object>> events = new EventLog(file).read();
        assertEquals(Arrays.asList("download_complete", "no_args", "after_null", "movie_play_info"),
                     events.stream().map(e -> e.get("event")).toList());
        assertEquals(Map.of(), events.get(2).get("args"));
        assertEquals("line\nbreak \"quoted\" é",
                     JsonCodec.memberText(events.get(3).get("args"), "text"));
    }

    @Test
    public void aLineTornByACrashIsDroppedAloneAndTheNextEventSurvives() throws Exception {
        Path file = folder.getRoot().toPath().resolve("events.jsonl");
        EventLog log = new EventLog(file, () -> Instant.parse("2027-01-01T09:00:00Z"));
        assertTrue(log.sendLog("before"));
        // The crash: half of a line written, no line break.
        Files.write(file,
                    "{\"time\":\"2027-01-01T09:00:01Z\",\"ev".getBytes(StandardCharsets.UTF_8),
                    StandardOpenOption.APPEND);
        log.addLogArgs("k", "v");
        assertTrue(log.sendLog("after"));
        assertTrue(log.sendLog("later"));

        List<String> lines = Files.readAllLines(file, StandardCharsets.UTF_8);
        assertEquals(4, lines.size());
        assertEquals("{\"time\":\"2027-01-01T09:00:01Z\",\"ev", lines.get(1));
        List<Map<String, Object>> events = new EventLog(file).read();
        assertEquals(Arrays.asList("before", "after", "later"),
                     events.stream().map(e -> e.get("event")).toList());
        assertEquals("v", JsonCodec.memberText(events.get(1).get("args"), "k"));
    }
}
