package org.playroom.host.desktop.app;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;

/**
 * A headless script: one command a line, words separated by blanks, {@code #} starts a comment
 * (a whole-line comment, or after a blank: {@code tap 10 10  # the corner}; a '#' inside a
 * word, as in {@code onClickNum#3}, is part of the word). Empty lines are skipped. The commands
 * and their arguments (X, Y in design points, MS in milliseconds, N a button index from 0):
 *
 * <pre>
 *   tap X Y                 drag X1 Y1 X2 Y2 MS      hold X Y MS
 *   tap-node NAME           hold-node NAME MS        back
 *   wait MS                 wait-scene CLASS MS      expect-scene CLASS
 *   expect-node NAME        answer-dialog N          expect-toast TEXT
 *   expect-event NAME       background               foreground
 *   shot NAME               log TEXT
 *   expect-sound NAME       wait-node NAME MS        expect-no-dialog
 *   set-property KEY VALUE  expect-property KEY VALUE
 *   expect-exit             wait-gone NAME MS        expect-no-node NAME
 *   expect-opened-url URL [TIMES]     expect-launched-app NAME [TIMES]
 *   expect-no-launch
 *   set-permission NAME grant|deny    expect-permission-request N CODE FLAG
 *   set-album-result VALUE  set-camera-capture photo|fail|never
 *   set-network wifi|mobile|none      expect-no-event [NAME]
 * </pre>
 * TEXT (and VALUE) is the rest of the line. {@link #parse} refuses an unknown command or a
 * wrong argument count with the line's number, before anything runs.
 */
final class Script {
    /** One line's command. */
    record Step(int line, String command, List<String> args, String text) {
        String describe() {
            return text.isEmpty() ? command : command + " " + text;
        }

        float number(int index) { return Float.parseFloat(args.get(index)); }

        int integer(int index) { return Integer.parseInt(args.get(index)); }
    }

    // Command -> {least, most} word arguments; -1 as most: the rest of the line is one text.
    private static final Map<String, int[]> COMMANDS = Map.ofEntries(
        Map.entry("tap", new int[] {2, 2}), Map.entry("drag", new int[] {5, 5}),
        Map.entry("hold", new int[] {3, 3}), Map.entry("tap-node", new int[] {1, 1}),
        Map.entry("hold-node", new int[] {2, 2}), Map.entry("back", new int[] {0, 0}),
        Map.entry("wait", new int[] {1, 1}), Map.entry("wait-scene", new int[] {2, 2}),
        Map.entry("expect-scene", new int[] {1, 1}), Map.entry("expect-node", new int[] {1, 1}),
        Map.entry("answer-dialog", new int[] {1, 1}),
        Map.entry("expect-toast", new int[] {1, -1}), Map.entry("expect-event", new int[] {1, 1}),
        Map.entry("background", new int[] {0, 0}), Map.entry("foreground", new int[] {0, 0}),
        Map.entry("shot", new int[] {1, 1}), Map.entry("log", new int[] {0, -1}),
        Map.entry("expect-sound", new int[] {1, 1}), Map.entry("wait-node", new int[] {2, 2}),
        Map.entry("expect-no-dialog", new int[] {0, 0}), Map.entry("expect-exit", new int[] {0, 0}),
        Map.entry("wait-dialog", new int[] {1, 1}), Map.entry("expect-dialog", new int[] {1, -1}),
        Map.entry("set-property", new int[] {2, -1}),
        Map.entry("expect-property", new int[] {2, -1}),
        Map.entry("wait-gone", new int[] {2, 2}), Map.entry("expect-no-node", new int[] {1, 1}),
        Map.entry("expect-opened-url", new int[] {1, 2}),
        Map.entry("expect-launched-app", new int[] {1, 2}),
        Map.entry("expect-no-launch", new int[] {0, 0}),
        Map.entry("set-permission", new int[] {2, 2}),
        Map.entry("expect-permission-request", new int[] {3, 3}),
        Map.entry("set-album-result", new int[] {1, 1}),
        Map.entry("set-camera-capture", new int[] {1, 1}),
        Map.entry("set-network", new int[] {1, 1}),
        Map.entry("expect-no-event", new int[] {0, 1}));

    // Which arguments are numbers (by command): the indexes that must parse.
    private static final Map<String, int[]> NUMBERS = Map.ofEntries(
        Map.entry("tap", new int[] {0, 1}), Map.entry("drag", new int[] {0, 1, 2, 3, 4}),
        Map.entry("hold", new int[] {0, 1, 2}), Map.entry("hold-node", new int[] {1}),
        Map.entry("wait", new int[] {0}), Map.entry("wait-scene", new int[] {1}),
        Map.entry("answer-dialog", new int[] {0}), Map.entry("wait-node", new int[] {1}),
        Map.entry("wait-gone", new int[] {1}), Map.entry("expect-opened-url", new int[] {1}),
        Map.entry("wait-dialog", new int[] {0}),
        Map.entry("expect-launched-app", new int[] {1}),
        Map.entry("expect-permission-request", new int[] {0, 1}));

    private Script() {}

    static List<Step> load(Path file) throws IOException {
        return parse(Files.readAllLines(file, StandardCharsets.UTF_8));
    }

    static List<Step> parse(List<String> lines) {
        List<Step> steps = new ArrayList<>();
        for (int i = 0; i < lines.size(); ++i) {
            String line = stripComment(lines.get(i)).strip();
            if (line.isEmpty()) {
                continue;
            }
            int number = i + 1;
            String[] split = line.split("\\s+", 2);
            String command = split[0];
            String rest = split.length > 1 ? split[1].strip() : "";
            int[] arity = COMMANDS.get(command);
            if (arity == null) {
                throw new IllegalArgumentException("line " + number + ": unknown command "
                                                   + command);
            }
            List<String> args;
            if (arity[1] < 0) {
                // Words first, then the rest of the line as one text.
                int words = arity[0] - 1;
                String[] parts = rest.isEmpty() ? new String[0] : rest.split("\\s+", words + 1);
                if (parts.length < arity[0] && !(arity[0] == 0)) {
                    throw new IllegalArgumentException("line " + number + ": " + command
                                                       + " needs " + arity[0] + " argument(s)");
                }
                args = Arrays.asList(parts);
            } else {
                args = rest.isEmpty() ? List.of() : Arrays.asList(rest.split("\\s+"));
                if (args.size() < arity[0] || args.size() > arity[1]) {
                    throw new IllegalArgumentException("line " + number + ": " + command
                                                       + " takes " + arity[0] + " argument(s)");
                }
            }
            for (int index : NUMBERS.getOrDefault(command, new int[0])) {
                if (index >= args.size()) {
                    continue; // an optional number left off
                }
                try {
                    float value = Float.parseFloat(args.get(index));
                    if (!Float.isFinite(value)) {
                        throw new NumberFormatException();
                    }
                } catch (NumberFormatException bad) {
                    throw new IllegalArgumentException("line " + number + ": " + command
                                                       + ": not a number: " + args.get(index));
                }
            }
            steps.add(new Step(number, command, List.copyOf(args), rest));
        }
        return steps;
    }

    // A '#' at the start of the line or after a blank starts a comment.
    private static String stripComment(String line) {
        for (int i = 0; i < line.length(); ++i) {
            if (line.charAt(i) == '#' && (i == 0 || Character.isWhitespace(line.charAt(i - 1)))) {
                return line.substring(0, i);
            }
        }
        return line;
    }
}
