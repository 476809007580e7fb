package org.playroom.host.desktop;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.Collection;
import java.util.List;
import java.util.Locale;

/**
 * How the desktop answers permission requests, and the record of every request.
 *
 * <p>The answer follows a list of rules, a name (as --deny takes it: "camera", "storage", or a
 * whole Android permission name, see {@link DesktopSettings#refuses}) with grant or deny; the
 * last rule that names a permission decides, and a permission no rule names is granted. The
 * --deny names are the first rules; {@link #set} adds one while the app runs (the headless
 * script's set-permission).
 *
 * <p>Every request answered is kept ({@link #requests}) and appended to the record file as one
 * line "CODE PERMISSION FLAG ANSWER", for example
 * "22136 android.permission.WRITE_EXTERNAL_STORAGE false granted". Any thread.
 */
public final class PermissionAnswers {
    private static final String TAG = "DesktopBackend";

    /** One request as the app made it, and how it was answered. */
    public record Request(int code, String permission, boolean flag, boolean granted) {
        public String line() {
            return code + " " + permission + " " + flag + " " + (granted ? "granted" : "denied");
        }
    }

    private record Rule(String name, boolean granted) {}

    private final List<Rule> m_rules = new ArrayList<>();
    private final List<Request> m_requests = new ArrayList<>();
    private final Path m_record;

    PermissionAnswers(Collection<String> denied, Path record) {
        for (String name : denied) {
            m_rules.add(new Rule(name.toLowerCase(Locale.ROOT), false));
        }
        m_record = record;
    }

    /** Grants or denies the permissions NAME names, from now on. */
    public synchronized void set(String name, boolean granted) {
        m_rules.add(new Rule(name.toLowerCase(Locale.ROOT), granted));
    }

    public synchronized boolean isDenied(String permission) {
        boolean denied = false;
        for (Rule rule : m_rules) {
            if (DesktopSettings.refuses(rule.name(), permission)) {
                denied = !rule.granted();
            }
        }
        return denied;
    }

    /** The names of the app's permissions (camera, storage) denied now, as the rules name them. */
    synchronized List<String> deniedAppPermissions() {
        List<String> names = new ArrayList<>();
        for (String permission : DesktopSettings.APP_PERMISSIONS) {
            if (!isDenied(permission)) {
                continue;
            }
            for (Rule rule : m_rules) {
                if (!rule.granted() && DesktopSettings.refuses(rule.name(), permission) &&
                    !names.contains(rule.name())) {
                    names.add(rule.name());
                }
            }
        }
        return names;
    }

    /** Every request answered so far, oldest first. */
    public synchronized List<Request> requests() { return new ArrayList<>(m_requests); }

    /** Answers a request from the rules of the moment and records it. */
    synchronized Request answer(int code, String permission, boolean flag) {
        Request request = new Request(code, permission, flag, !isDenied(permission));
        m_requests.add(request);
        try {
            Files.write(m_record, (request.line() + "\n").getBytes(StandardCharsets.UTF_8),
                        StandardOpenOption.CREATE, StandardOpenOption.APPEND,
                        StandardOpenOption.WRITE);
        } catch (IOException failure) {
            ServiceLog.warn(TAG,
                            "cannot record a permission request in " + m_record + ": " + failure);
        }
        return request;
    }
}
