package org.playroom.host.desktop;

import java.util.function.BiConsumer;

/**
 * Where the services write their diagnostics: one line per event, with a tag naming the service.
 *
 * <p>By default lines go to standard error as "W/&lt;tag&gt;: &lt;message&gt;", those the
 * console's {@link LogFilter} shows. The host replaces the sink with {@link #setSink} to send
 * them to its own log. Any thread.
 */
public final class ServiceLog {
    private static volatile BiConsumer<String, String> s_sink = ServiceLog::toConsole;

    private static volatile LogFilter s_consoleFilter = LogFilter.ALL;

    private ServiceLog() {}

    /** Which lines reach standard error (a replaced sink gets every line). */
    public static void setConsoleFilter(LogFilter filter) { s_consoleFilter = filter; }

    /** Replaces the sink (tag, message); null restores standard error. */
    public static void setSink(BiConsumer<String, String> sink) {
        s_sink = sink != null ? sink : ServiceLog::toConsole;
    }

    static void warn(String tag, String message) { s_sink.accept(tag, message); }

    private static void toConsole(String tag, String message) {
        if (s_consoleFilter.shows(LogFilter.WARN, tag)) {
            System.err.println("W/" + tag + ": " + message);
        }
    }
}
