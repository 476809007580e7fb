package org.playroom.host.desktop.app;

import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import org.playroom.host.desktop.LogFilter;

/**
 * The app's own options (the DesktopSettings options are parsed beside them). What each one
 * means and its default: CommandLine, the one table of the launcher's options. Every option
 * also accepts --name=value.
 */
record AppOptions(boolean headless, Path script, Path shots, int width, int height, float dpi,
                  List<String> resources, long frames, String title, boolean testScene,
                  String camera, int photoWidth, int photoHeight,
                  DesktopCamera.Outcome captureOutcome, LogFilter log, String language) {
    static AppOptions parse(List<String> args) {
        boolean headless = false;
        Path script = null;
        Path shots = null;
        int width = 1366;
        int height = 768;
        float dpi = 0;
        List<String> resources = new ArrayList<>();
        long frames = -1;
        String title = "Playroom";
        boolean testScene = false;
        String camera = "auto";
        int[] photo = {0, 0};
        DesktopCamera.Outcome captureOutcome = DesktopCamera.Outcome.PHOTO;
        LogFilter log = null;
        String language = "";
        float deviceDpi = 0;
        for (int i = 0; i < args.size(); ++i) {
            String arg = args.get(i);
            String value = null;
            int equals = arg.indexOf('=');
            if (arg.startsWith("--") && equals > 0) {
                value = arg.substring(equals + 1);
                arg = arg.substring(0, equals);
            }
            if (arg.equals("--headless")) {
                headless = true;
                continue;
            }
            if (arg.equals("--test-scene")) {
                testScene = true;
                continue;
            }
            if (value == null) {
                if (i + 1 >= args.size()) {
                    throw new IllegalArgumentException(arg + " needs a value");
                }
                value = args.get(++i);
            }
            switch (arg) {
            case "--script":
                script = Paths.get(value);
                break;
            case "--shots":
                shots = Paths.get(value);
                break;
            case "--size": {
                int[] size = size(arg, value);
                width = size[0];
                height = size[1];
                break;
            }
            case "--camera":
                if (value.isEmpty()) {
                    throw new IllegalArgumentException("--camera takes synthetic, a device or a file");
                }
                camera = value;
                break;
            case "--camera-photo":
                photo = size(arg, value);
                break;
            case "--camera-capture":
                captureOutcome = DesktopCamera.Outcome.parse(value);
                break;
            case "--dpi":
                try {
                    dpi = Float.parseFloat(value);
                } catch (NumberFormatException bad) {
                    throw new IllegalArgumentException("--dpi takes a number: " + value);
                }
                if (!(dpi > 0) || Float.isInfinite(dpi)) {
                    throw new IllegalArgumentException("--dpi takes a positive number: " + value);
                }
                break;
            case "--resources":
                for (String dir : value.split(":")) {
                    if (!dir.isEmpty()) {
                        resources.add(Paths.get(dir).toAbsolutePath().toString());
                    }
                }
                break;
            case "--frames":
                try {
                    frames = Long.parseLong(value);
                } catch (NumberFormatException bad) {
                    throw new IllegalArgumentException("--frames takes a number: " + value);
                }
                break;
            case "--device": {
                DeviceScreens.Screen screen = DeviceScreens.named(value);
                width = screen.width();
                height = screen.height();
                deviceDpi = screen.dpi();
                break;
            }
            case "--lang":
                if (!value.matches("[A-Za-z]{2,3}([-_][A-Za-z0-9]{2,8})?")) {
                    throw new IllegalArgumentException(
                        "--lang takes a language code such as en, ko or pt-BR: " + value);
                }
                language = value;
                break;
            case "--title":
                title = value;
                break;
            case "--log":
                log = LogFilter.parse("--log", value);
                break;
            default:
                throw new IllegalArgumentException("unknown option " + arg);
            }
        }
        if (resources.isEmpty()) {
            String built = System.getProperty("playroom.resources");
            if (built != null && !built.isEmpty()) {
                resources.add(built);
            }
        }
        if (log == null) {
            String fromEnvironment = System.getenv("PLAYROOM_LOG");
            log = fromEnvironment == null || fromEnvironment.isEmpty()
                      ? LogFilter.WARNINGS
                      : LogFilter.parse("PLAYROOM_LOG", fromEnvironment);
        }
        if (frames < 0) {
            frames = headless && script == null ? 1 : 0;
        }
        if (dpi == 0) {
            dpi = deviceDpi;
        }
        return new AppOptions(headless, script, shots, width, height, dpi, List.copyOf(resources),
                              frames, title, testScene, camera, photo[0], photo[1],
                              captureOutcome, log, language);
    }

    /** The same options with headless set (and the frame limit of a headless run). */
    AppOptions headlessInstead() {
        return new AppOptions(true, script, shots, width, height, dpi, resources,
                              frames == 0 && script == null ? 1 : frames, title, testScene, camera,
                              photoWidth, photoHeight, captureOutcome, log, language);
    }

    private static int[] size(String option, String value) {
        String[] parts = value.toLowerCase().split("x");
        int w;
        int h;
        try {
            w = Integer.parseInt(parts[0]);
            h = Integer.parseInt(parts[1]);
        } catch (RuntimeException bad) {
            throw new IllegalArgumentException(option + " takes WxH: " + value);
        }
        if (parts.length != 2 || w <= 0 || h <= 0 || w > 16384 || h > 16384) {
            throw new IllegalArgumentException(option + " takes WxH: " + value);
        }
        return new int[] {w, h};
    }
}
