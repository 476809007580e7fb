package org.playroom.host.desktop.app;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.util.List;
import org.junit.Test;

/** The script's lines as the runner receives them, and the lines it refuses before running. */
public class ScriptTest {
    @Test
    public void linesBecomeStepsWithTheirNumbers() {
        List<Script.Step> steps = Script.parse(List.of(
            "# a comment line", "", "tap 10 20   # where the button is", "tap-node onClickNum#3",
            "expect-toast Saved to   the album", "log", "set-property key a value # kept",
            "\thold-node star 1500"));
        assertEquals(6, steps.size());
        assertEquals(new Script.Step(3, "tap", List.of("10", "20"), "10 20"), steps.get(0));
        // A '#' inside a word belongs to it: NAME#K.
        assertEquals(List.of("onClickNum#3"), steps.get(1).args());
        // TEXT is the rest of the line, blanks inside kept.
        assertEquals("Saved to   the album", steps.get(2).text());
        assertEquals(List.of("Saved to   the album"), steps.get(2).args());
        assertEquals("", steps.get(3).text());
        assertEquals(List.of("key", "a value"), steps.get(4).args());
        assertEquals(8, steps.get(5).line());
        assertEquals(1500f, steps.get(5).number(1), 0f);
    }

    @Test
    public void badLinesAreRefusedWithTheirNumber() {
        String[][] cases = {
            {"fly 1 2", "line 1: unknown command fly"},
            {"tap 1", "line 1: tap takes 2 argument(s)"},
            {"tap 1 2 3", "line 1: tap takes 2 argument(s)"},
            {"back now", "line 1: back takes 0 argument(s)"},
            {"wait soon", "line 1: wait: not a number: soon"},
            {"drag 0 0 10 10 NaN", "line 1: drag: not a number: NaN"},
            {"expect-toast", "line 1: expect-toast needs 1 argument(s)"},
            {"set-property key", "line 1: set-property needs 2 argument(s)"},
            {"wait-gone download", "line 1: wait-gone takes 2 argument(s)"},
            {"wait-gone download later", "line 1: wait-gone: not a number: later"},
            {"expect-no-node", "line 1: expect-no-node takes 1 argument(s)"},
            {"expect-opened-url", "line 1: expect-opened-url takes 1 argument(s)"},
            {"expect-launched-app a b c", "line 1: expect-launched-app takes 1 argument(s)"},
            {"expect-opened-url https://example.org/ twice",
             "line 1: expect-opened-url: not a number: twice"},
            {"expect-opened-url https://example.org/ 2", null},
            {"expect-no-launch now", "line 1: expect-no-launch takes 0 argument(s)"},
            {"expect-launched-app org.playroom.kovo", null},
            {"wait-gone download 20000", null},
            {"# fine\n", null},
        };
        for (String[] c : cases) {
            try {
                Script.parse(List.of(c[0]));
                if (c[1] != null) {
                    fail("accepted: " + c[0]);
                }
            } catch (IllegalArgumentException refused) {
                assertEquals(c[0], c[1], refused.getMessage());
            }
        }
    }

    @Test
    public void optionsTakeTheirValuesAndRefuseBadOnes() {
        AppOptions options = AppOptions.parse(
            List.of("--headless", "--size=1024x768", "--dpi", "320", "--resources", "/a:/b",
                    "--shots", "out"));
        assertTrue(options.headless());
        assertEquals(1024, options.width());
        assertEquals(768, options.height());
        assertEquals(320f, options.dpi(), 0f);
        assertEquals(List.of("/a", "/b"), options.resources());
        assertEquals(1, options.frames()); // headless without a script: one frame
        String[][] bad = {{"--size", "1024"}, {"--size", "0x10"}, {"--dpi", "-1"},
                          {"--frames", "many"}, {"--colour", "red"}, {"--script"}};
        for (String[] args : bad) {
            try {
                AppOptions.parse(List.of(args));
                fail("accepted: " + String.join(" ", args));
            } catch (IllegalArgumentException expected) {
                // refused
            }
        }
    }
}
