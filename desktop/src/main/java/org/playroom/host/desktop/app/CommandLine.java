package org.playroom.host.desktop.app;

import java.util.ArrayList;
import java.util.List;

/**
 * The launcher's command line as a person meets it: every option of the app and of the desktop
 * settings, with its argument, default and meaning, in one table. The usage text (--help) and
 * the options table of desktop/runtime/README.md are made from it, and a command line is
 * checked against it (an unknown option, a missing value) before the settings and the app's
 * options read their parts.
 */
final class CommandLine {
    /** One option; {@code argument} is null for a switch. */
    record Option(String group, String name, String argument, String byDefault, String help) {
        boolean takesValue() { return argument != null; }

        String synopsis() { return argument == null ? name : name + " " + argument; }
    }

    static final String PROGRAM = "playroom-desktop";

    static final String SUMMARY =
        "Playroom, the children's app, on the Linux desktop: in a window, or headless driven by "
        + "a script.";

    // Exit statuses, as run() returns them.
    static final int EXIT_BAD_COMMAND_LINE = 2;
    static final String[][] EXIT_STATUSES = {
        {"0", "the app ended (its window closed, its frames ran, it ended itself) or the script "
                  + "passed"},
        {"1", "a step of the script failed"},
        {"2", "the command line is wrong (the message says why)"},
        {"3", "no drawing surface could be made"},
    };

    private static final String RUN = "The window and the run";
    private static final String SCRIPT = "The script";
    private static final String CONTENT = "The content and the network";
    private static final String FOLDERS = "The data folders";
    private static final String CAMERA = "The camera and the photo album";
    private static final String PERMISSIONS = "Permissions and installed apps";
    private static final String LOGGING = "Logging";
    private static final String HELP = "Help";

    static final List<Option> OPTIONS = List.of(
        new Option(RUN, "--headless", null, "a window when DISPLAY or WAYLAND_DISPLAY is set",
                   "no window even when a display is there: an offscreen surface, virtual time "
                       + "(1/60 s a frame), no audio device"),
        new Option(RUN, "--size", "WxH", "1366x768",
                   "the window in screen coordinates, or the headless surface in pixels"),
        new Option(RUN, "--device", "NAME", "none",
                   "the screen of a real device, its size and dpi: " + DeviceScreens.SUMMARY),
        new Option(RUN, "--dpi", "N", "the display's; 160 headless", "the dpi the app is told"),
        new Option(RUN, "--lang", "CODE", "the locale's, from $LANG",
                   "the app's language (en, ko, ...) without changing the machine's locale"),
        new Option(RUN, "--frames", "N", "none in a window; 1 headless without a script",
                   "end after N frames"),
        new Option(RUN, "--title", "TEXT", "Playroom", "the window's title"),
        new Option(RUN, "--resources", "DIR[:DIR...]", "the build's build/resources",
                   "resource folders searched in order, the first is the root"),
        new Option(RUN, "--test-scene", null, "off: the app itself, intro then home",
                   "the desktop's test app and its test scene instead of the app"),
        new Option(SCRIPT, "--script", "FILE", "none: the app runs until its window closes",
                   "run the script FILE (desktop/runtime/README.md), then end"),
        new Option(SCRIPT, "--shots", "DIR", "none: shot lines are skipped, said so",
                   "where the script's shot lines write DIR/NN-NAME.png"),
        new Option(CONTENT, "--content-dir", "DIR",
                   "$PLAYROOM_CONTENT_DIR, else DATA/content, made empty",
                   "the folder the embedded content server serves"),
        new Option(CONTENT, "--content-url", "URL", "none: the embedded server",
                   "a content server of your own instead of the embedded one"),
        new Option(CONTENT, "--content-port", "N", "0, any free port",
                   "the embedded server's port"),
        new Option(CONTENT, "--content-rate", "N", "0, no limit",
                   "bytes a second the embedded server sends each answer at, a slow line to "
                       + "watch downloads by"),
        new Option(CONTENT, "--content-base", "URL", "http://127.0.0.1:8765/",
                   "the address base of the configuration document's addresses"),
        new Option(CONTENT, "--network", "wifi|mobile|none", "wifi",
                   "the network the app is told it is on; none fails downloads of packages "
                       + "not there yet and starts patches from the kept document"),
        new Option(CONTENT, "--no-open-urls", null, "off: store and web pages are opened",
                   "store and web pages are only recorded, not opened"),
        new Option(CONTENT, "--env", "KEY=VALUE", "none",
                   "a member of the environment document the app starts with (cmsid, marketid, "
                       + "publishstore), may be repeated"),
        new Option(CONTENT, "--app-version", "TEXT", "1.0.0", "the app version the host tells"),
        new Option(CONTENT, "--country", "CODE", "the locale's country, else US",
                   "the country the host tells"),
        new Option(FOLDERS, "--data-dir", "DIR", "$XDG_DATA_HOME/playroom, else ~/.local/share/playroom",
                   "the property store, downloads, the patcher's copies, the events file and "
                       + "the app's writable folder"),
        new Option(FOLDERS, "--pictures-dir", "DIR", "$XDG_PICTURES_DIR, else ~/Pictures",
                   "where the photo album's folders are made"),
        new Option(CAMERA, "--camera", "synthetic|DEVICE|FILE",
                   "the video devices in a window when there are any, else synthetic",
                   "the camera: the synthetic one, a video device (/dev/video0), or a picture "
                       + "file (a still camera)"),
        new Option(CAMERA, "--camera-photo", "WxH", "the camera's own",
                   "the size of the photos the camera takes"),
        new Option(CAMERA, "--camera-capture", "photo|fail|never", "photo",
                   "how captures end: a photo, a failed capture, or no answer after state 5"),
        new Option(CAMERA, "--album-result", "copy|denied|fail|never|N", "copy",
                   "what the photo album answers: a copy (0, or 2 when it fails), 1, 2 after a "
                       + "failed copy, nothing, or the number N"),
        new Option(PERMISSIONS, "--deny", "camera,storage", "nothing denied",
                   "permissions the host refuses"),
        new Option(PERMISSIONS, "--installed-apps", "LIST", "none",
                   "apps the launcher finds, each a package name, a package name with its URL "
                       + "scheme (a.b.c=abc://) or a scheme alone"),
        new Option(LOGGING, "--log", "LEVEL|TAG:LEVEL,...", "$PLAYROOM_LOG, else warn",
                   "which diagnostics the console shows: verbose, debug, info, warn or error, "
                       + "for every tag or one (DataManager:debug,*:warn)"),
        new Option(HELP, "--help", null, "", "this text (also -h)"),
        new Option(HELP, "--version", null, "", "the app's version and those it runs on"));

    private CommandLine() {}

    static boolean asksForHelp(List<String> args) {
        return args.contains("--help") || args.contains("-h");
    }

    static boolean asksForVersion(List<String> args) { return args.contains("--version"); }

    /** The arguments without --help, -h and --version, for the parsers of the settings. */
    static List<String> withoutHelp(List<String> args) {
        List<String> rest = new ArrayList<>(args);
        rest.removeAll(List.of("--help", "-h", "--version"));
        return rest;
    }

    /**
     * Null when every argument is a known option with what it takes, else the message to print:
     * an unknown option (with the nearest known one when one is close), a value missing, a
     * switch given a value, an argument that is no option.
     */
    static String problem(List<String> args) {
        for (int i = 0; i < args.size(); ++i) {
            String arg = args.get(i);
            int equals = arg.indexOf('=');
            String name = arg.startsWith("--") && equals > 2 ? arg.substring(0, equals) : arg;
            Option option = find(name);
            if (option == null) {
                if (!arg.startsWith("-")) {
                    return "unexpected argument " + arg + " (options start with --)\n"
                        + seeHelp();
                }
                String nearest = nearest(name);
                return "unknown option " + name + "\n"
                    + (nearest != null ? "did you mean " + nearest + "?\n" : "") + seeHelp();
            }
            if (!option.takesValue() && name.length() < arg.length()) {
                return option.name() + " takes no value\n" + seeHelp();
            }
            if (option.takesValue() && name.length() == arg.length() && ++i >= args.size()) {
                return option.name() + " needs a value: " + option.synopsis() + "\n" + seeHelp();
            }
        }
        return null;
    }

    /** The --help text. */
    static String usage() {
        StringBuilder text = new StringBuilder();
        text.append(PROGRAM).append(" - ").append(SUMMARY).append("\n\nUsage: ").append(PROGRAM)
            .append(" [OPTION]...\nEvery option also takes its value as --name=value.\n");
        String group = "";
        for (Option option : OPTIONS) {
            if (!option.group().equals(group)) {
                group = option.group();
                text.append('\n').append(group).append(":\n");
            }
            String help = option.byDefault().isEmpty()
                              ? option.help()
                              : option.help() + " (default: " + option.byDefault() + ")";
            appendWrapped(text, option.synopsis(), help);
        }
        text.append("\nExit status:\n");
        for (String[] status : EXIT_STATUSES) {
            appendWrapped(text, status[0], status[1]);
        }
        return text.toString();
    }

    /** The options as a Markdown table, as desktop/runtime/README.md holds it. */
    static String markdownTable() {
        StringBuilder table = new StringBuilder("| Option | Default | What |\n|---|---|---|\n");
        String group = "";
        for (Option option : OPTIONS) {
            if (!option.group().equals(group)) {
                group = option.group();
                table.append("| **").append(group).append("** | | |\n");
            }
            table.append("| `").append(option.synopsis().replace("|", "\\|")).append("` | ")
                .append(option.byDefault().replace("|", "\\|")).append(" | ")
                .append(option.help().replace("|", "\\|")).append(" |\n");
        }
        return table.toString();
    }

    private static String seeHelp() { return "see " + PROGRAM + " --help"; }

    private static Option find(String name) {
        for (Option option : OPTIONS) {
            if (option.name().equals(name)) {
                return option;
            }
        }
        return name.equals("-h") ? find("--help") : null;
    }

    // The known option nearest to `name` by edit distance, when it is a likely typo.
    private static String nearest(String name) {
        String best = null;
        int bestDistance = Integer.MAX_VALUE;
        for (Option option : OPTIONS) {
            int distance = editDistance(name, option.name());
            if (distance < bestDistance) {
                bestDistance = distance;
                best = option.name();
            }
        }
        return bestDistance <= Math.max(2, name.length() / 4) ? best : null;
    }

    private static int editDistance(String a, String b) {
        int[] previous = new int[b.length() + 1];
        int[] current = new int[b.length() + 1];
        for (int j = 0; j <= b.length(); ++j) {
            previous[j] = j;
        }
        for (int i = 1; i <= a.length(); ++i) {
            current[0] = i;
            for (int j = 1; j <= b.length(); ++j) {
                int substitution = previous[j - 1] + (a.charAt(i - 1) == b.charAt(j - 1) ? 0 : 1);
                current[j] = Math.min(substitution, Math.min(previous[j], current[j - 1]) + 1);
            }
            int[] swap = previous;
            previous = current;
            current = swap;
        }
        return previous[b.length()];
    }

    // "  TERM  text..." with the text wrapped at 79 columns under a 30-column margin.
    private static void appendWrapped(StringBuilder out, String term, String text) {
        final int margin = 30;
        final int width = 79;
        StringBuilder line = new StringBuilder("  ").append(term);
        if (line.length() >= margin - 1) {
            out.append(line).append('\n');
            line.setLength(0);
        }
        List<String> words = new ArrayList<>(List.of(text.split(" ")));
        while (!words.isEmpty()) {
            while (line.length() < margin) {
                line.append(' ');
            }
            int start = line.length();
            while (!words.isEmpty()
                   && (line.length() == start
                       || line.length() + 1 + words.get(0).length() <= width)) {
                if (line.length() > start) {
                    line.append(' ');
                }
                line.append(words.remove(0));
            }
            out.append(line).append('\n');
            line.setLength(0);
        }
    }
}
