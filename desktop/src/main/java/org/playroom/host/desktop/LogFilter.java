package org.playroom.host.desktop;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * Which diagnostic lines the console shows: the lowest priority shown for each named tag, and
 * one for every other tag.
 *
 * <p>Written in the phone's log habit: items separated by commas, each "LEVEL" or "TAG:LEVEL",
 * the tag "*" standing for every other tag ({@code DataManager:debug,*:warn}). LEVEL is
 * verbose, debug, info, warn or error, or its first letter. The log file and test sinks see
 * every line whatever the filter.
 */
public final class LogFilter {
    public static final int VERBOSE = 2;
    public static final int DEBUG = 3;
    public static final int INFO = 4;
    public static final int WARN = 5;
    public static final int ERROR = 6;

    /** What accepted specs look like, for error messages and the usage text. */
    public static final String ACCEPTED =
        "LEVEL or TAG:LEVEL items separated by commas, LEVEL one of verbose, debug, info, warn, "
        + "error";

    /** Every line (the services' default until the app sets its own). */
    public static final LogFilter ALL = new LogFilter(VERBOSE, new String[0], new int[0]);
    /** A plain run of the app: warnings and errors. */
    public static final LogFilter WARNINGS = new LogFilter(WARN, new String[0], new int[0]);

    private static final String[] LEVEL_NAMES = {"verbose", "debug", "info", "warn", "error"};

    private final int m_minimum;
    private final String[] m_tags;
    private final int[] m_priorities;

    private LogFilter(int minimum, String[] tags, int[] priorities) {
        m_minimum = minimum;
        m_tags = tags;
        m_priorities = priorities;
    }

    /**
     * Reads a spec given by `source` (an option or variable name); IllegalArgumentException,
     * naming the source and what is accepted, when it is malformed.
     */
    public static LogFilter parse(String source, String spec) {
        int minimum = WARN;
        List<String> tags = new ArrayList<>();
        List<Integer> priorities = new ArrayList<>();
        for (String item : spec.split(",", -1)) {
            String trimmed = item.trim();
            int colon = trimmed.lastIndexOf(':');
            String tag = colon < 0 ? "*" : trimmed.substring(0, colon).trim();
            int priority = priority(colon < 0 ? trimmed : trimmed.substring(colon + 1).trim());
            if (priority < 0 || tag.isEmpty()) {
                throw new IllegalArgumentException(source + " takes " + ACCEPTED + ": " + spec);
            }
            if (tag.equals("*")) {
                minimum = priority;
            } else {
                tags.add(tag);
                priorities.add(priority);
            }
        }
        int[] array = new int[priorities.size()];
        for (int i = 0; i < array.length; ++i) {
            array[i] = priorities.get(i);
        }
        return new LogFilter(minimum, tags.toArray(new String[0]), array);
    }

    /** Whether a line of this priority and tag reaches the console. */
    public boolean shows(int priority, String tag) {
        for (int i = 0; i < m_tags.length; ++i) {
            if (m_tags[i].equals(tag)) {
                return priority >= m_priorities[i];
            }
        }
        return priority >= m_minimum;
    }

    /** The lowest priority shown for tags without an entry of their own. */
    public int minimum() { return m_minimum; }

    /** The tags with an entry of their own, parallel to {@link #priorities()}. */
    public String[] tags() { return m_tags.clone(); }

    public int[] priorities() { return m_priorities.clone(); }

    // VERBOSE .. ERROR for a level's name or its first letter, -1 for anything else.
    private static int priority(String level) {
        String name = level.toLowerCase(Locale.ROOT);
        for (int i = 0; i < LEVEL_NAMES.length; ++i) {
            if (name.equals(LEVEL_NAMES[i])
                || (name.length() == 1 && LEVEL_NAMES[i].charAt(0) == name.charAt(0))) {
                return VERBOSE + i;
            }
        }
        return -1;
    }
}
