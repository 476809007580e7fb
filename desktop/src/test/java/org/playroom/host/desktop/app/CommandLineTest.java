package org.playroom.host.desktop.app;

import static java.util.Map.entry;
import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertNotNull;
import static org.junit.Assert.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import org.junit.Test;
import org.playroom.host.desktop.DesktopSettings;

public class CommandLineTest {
    static final String TABLE_BEGIN = "<!-- options: made by CommandLine.markdownTable() -->\n";
    static final String TABLE_END = "<!-- end of options -->";

    // A value each option takes, to show that the parsers know every option of the table.
    private static final Map<String, String> SAMPLES = Map.ofEntries(
        entry("--size", "800x600"), entry("--device", "phone-small"), entry("--dpi", "200"),
        entry("--lang", "ko"), entry("--frames", "3"), entry("--title", "T"),
        entry("--resources", "/tmp"), entry("--script", "s.txt"), entry("--shots", "/tmp/shots"),
        entry("--content-dir", "/tmp/c"), entry("--content-url", "http://127.0.0.1:9/"),
        entry("--content-port", "0"), entry("--content-rate", "1000"),
        entry("--content-base", "http://127.0.0.1:8765/"), entry("--network", "mobile"),
        entry("--env", "cmsid=x"), entry("--app-version", "2.0"), entry("--country", "KR"),
        entry("--data-dir", "/tmp/d"), entry("--pictures-dir", "/tmp/p"),
        entry("--camera", "synthetic"), entry("--camera-photo", "640x480"),
        entry("--camera-capture", "fail"), entry("--album-result", "denied"),
        entry("--deny", "camera"), entry("--installed-apps", "a.b.c"), entry("--log", "debug"));

    @Test
    public void theParsersTakeEveryOptionOfTheTable() {
        for (CommandLine.Option option : CommandLine.OPTIONS) {
            if (option.name().equals("--help") || option.name().equals("--version")) {
                continue;
            }
            List<String> args = new ArrayList<>(List.of(option.name()));
            if (option.takesValue()) {
                assertNotNull(option.name() + " needs a sample here", SAMPLES.get(option.name()));
                args.add(SAMPLES.get(option.name()));
            }
            assertEquals(option.name(), null, CommandLine.problem(args));
            List<String> appArgs = new ArrayList<>();
            DesktopSettings.parse(args, appArgs);
            AppOptions.parse(appArgs); // an option neither parser knows throws here
        }
    }

    @Test
    public void aDeviceSetsTheSizeAndTheDpiUnlessTheDpiIsGiven() {
        AppOptions tablet = AppOptions.parse(List.of("--device", "tablet-16-10"));
        assertEquals(2560, tablet.width());
        assertEquals(1600, tablet.height());
        assertEquals(280f, tablet.dpi(), 0f);
        assertEquals(200f, AppOptions.parse(List.of("--dpi", "200", "--device", "tablet-16-10"))
                               .dpi(), 0f);
        for (DeviceScreens.Screen screen : DeviceScreens.SCREENS) {
            String described = screen.name() + " (" + screen.width() + "x" + screen.height() + ", "
                               + (int)screen.dpi() + " dpi)";
            assertTrue(described, DeviceScreens.SUMMARY.contains(described));
        }
    }

    @Test
    public void theReadmeHoldsTheTableOfTheOptions() throws Exception {
        Path readme =
            Paths.get(System.getProperty("playroom.source"), "desktop", "runtime", "README.md");
        String text = Files.readString(readme);
        int begin = text.indexOf(TABLE_BEGIN);
        int end = text.indexOf(TABLE_END);
        assertTrue("README.md marks its options table", begin >= 0 && end > begin);
        assertEquals("desktop/runtime/README.md's options table: paste CommandLine's",
                     CommandLine.markdownTable(), text.substring(begin + TABLE_BEGIN.length(), end));
    }
}
