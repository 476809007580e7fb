package org.playroom.host.desktop;

import java.util.function.BiConsumer;

/**
 * Where the services write their diagnostics: one line per event, with a tag naming the service.
 *
 * <p>By default lines go to standard error as "W/&lt;tag&gt;: &lt;message&gt;". The host replaces
 * the sink with {@link #setSink} to send them to its own log. Any thread.
 */
public final class ServiceLog {
    private static volatile BiConsumer<String, String> s_sink =
        (tag, message) -> System.err.println("W/" + tag + ": " + message);

    private ServiceLog() {}

    /** Replaces the sink (tag, message); null restores standard error. */
    public static void setSink(BiConsumer<String, String> sink) {
        s_sink =
            sink != null ? sink : (tag, message) -> System.err.println("W/" + tag + ": " + message);
    }

    static void warn(String tag, String message) { s_sink.accept(tag, message); }
}
