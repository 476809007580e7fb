package org.playroom.host.desktop;

import java.io.IOException;
import java.net.URI;
import java.net.URISyntaxException;
import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Locale;
import java.util.Set;
import java.util.regex.Pattern;

/**
 * Other apps: which are "installed" on this desktop, running them, and opening store pages.
 *
 * <p>API (thread-safe):
 * <pre>
 *   AppLauncher(Set&lt;String&gt; installed, UrlOpener opener)
 *   static Set&lt;String&gt; parseInstalled(String setting)   "a.b.c, d.e=de://, f://" →
 *                                                  {a.b.c, d.e=de://, f://}
 *   static UrlOpener desktopOpener()              xdg-open, started without a shell
 *   boolean isInstalled(String packageName, String urlScheme)
 *   boolean runApp(String packageName, String urlScheme)     List&lt;String&gt; launched()
 *   String getProperPkgName(String packageName, String urlScheme)
 *   boolean installApp(String market, String appId, String extra1, String extra2)
 *   boolean openWebPage(String url)
 *   static String storePage(String market, String appId)   "" when it cannot be made
 *   static boolean isSafeUrl(String url)
 *   interface UrlOpener { boolean open(String url); }
 * </pre>
 * The desktop has no real other apps: the "installed" ones are listed in a setting, each entry
 * a package name ("org.example.songs"; letters, digits and "_" joined by dots), a package name
 * with the URL scheme it answers to ("org.example.songs=songs://"), or a URL scheme alone
 * ("songs://"; a scheme is a letter, then letters, digits, "+", "-" or "."; the "://" may be
 * left off after "="). Anything else in the list is ignored. The scenes ask by package name,
 * by URL scheme or both (the package name is often still empty when they first ask), so an
 * app is found by its package name, by its scheme (any case, with or without "://"), or by a
 * scheme text that is one of the listed package names (as hosts that open apps by package
 * name are asked). An empty or null name and scheme find nothing.
 * isInstalled is true for a found app; getProperPkgName returns its package name ("" when it
 * was listed by scheme alone, or nothing was found); runApp of a found app records its package
 * name (its "scheme://" when it has none) in {@link #launched} and returns true. installApp
 * opens the store page of (market, appId): "google"/"googleplay"/"play"/"android" →
 * https://play.google.com/store/apps/details?id=ID, "apple"/"appstore"/"ios" →
 * https://apps.apple.com/app/idID (digits only), "amazon" →
 * https://www.amazon.com/gp/mas/dl/android?p=ID, any other market → market://details?id=ID.
 * The app id must be 1-200 letters, digits, "." "_" or "-". The extras are not used.
 *
 * <p>Only URLs that {@link #isSafeUrl} accepts reach the opener: http or https with a host, or
 * market://details?id=ID, at most 2048 characters, no spaces or control characters. The
 * desktop opener runs {"xdg-open", url} as an argument array (never through a shell) and does
 * not wait for it.
 */
public final class AppLauncher {
    /** Opens a validated URL with the desktop's handler; true when it was handed over. */
    public interface UrlOpener {
        boolean open(String url);
    }

    private static final String TAG = "AppLauncher";
    private static final Pattern PACKAGE = Pattern.compile("[A-Za-z0-9_]+(\\.[A-Za-z0-9_]+)*");
    private static final Pattern SCHEME = Pattern.compile("[A-Za-z][A-Za-z0-9+.-]*");
    private static final Pattern APP_ID = Pattern.compile("[A-Za-z0-9._-]{1,200}");
    private static final Pattern MARKET_URL =
        Pattern.compile("market://details\\?id=[A-Za-z0-9._-]{1,200}");

    /** One listed app: a package name, a lower-case scheme without "://", or both. */
    private record App(String packageName, String scheme) {}

    private final List<App> m_installed = new ArrayList<>();
    private final UrlOpener m_opener;
    private final List<String> m_launched = new ArrayList<>();

    public AppLauncher(Set<String> installed, UrlOpener opener) {
        for (String entry : parseInstalled(String.join(",", installed))) {
            m_installed.add(toApp(entry));
        }
        m_opener = opener;
    }

    public static Set<String> parseInstalled(String setting) {
        Set<String> entries = new LinkedHashSet<>();
        if (setting == null) {
            return entries;
        }
        for (String piece : setting.split("[,;\\s]+")) {
            String entry = normalisedEntry(piece);
            if (!entry.isEmpty()) {
                entries.add(entry);
            }
        }
        return Collections.unmodifiableSet(entries);
    }

    // "pkg", "pkg=scheme://" or "scheme://" (the scheme in lower case); "" when not an entry.
    private static String normalisedEntry(String piece) {
        int equals = piece.indexOf('=');
        if (equals >= 0) {
            String name = piece.substring(0, equals);
            String scheme = schemeOf(piece.substring(equals + 1));
            return PACKAGE.matcher(name).matches() && !scheme.isEmpty()
                ? name + "=" + scheme + "://"
                : "";
        }
        if (piece.endsWith("://")) {
            String scheme = schemeOf(piece);
            return scheme.isEmpty() ? "" : scheme + "://";
        }
        return PACKAGE.matcher(piece).matches() ? piece : "";
    }

    // The scheme of "scheme", "scheme:" or "scheme://" in lower case; "" when it is none.
    private static String schemeOf(String text) {
        if (text == null) {
            return "";
        }
        String scheme = text.trim();
        if (scheme.endsWith("://")) {
            scheme = scheme.substring(0, scheme.length() - 3);
        } else if (scheme.endsWith(":")) {
            scheme = scheme.substring(0, scheme.length() - 1);
        }
        return SCHEME.matcher(scheme).matches() ? scheme.toLowerCase(Locale.ROOT) : "";
    }

    private static App toApp(String entry) {
        int equals = entry.indexOf('=');
        if (equals >= 0) {
            return new App(entry.substring(0, equals), schemeOf(entry.substring(equals + 1)));
        }
        return entry.endsWith("://") ? new App("", schemeOf(entry)) : new App(entry, "");
    }

    // The listed app asked for by package name, by scheme, or by a scheme text that is a
    // listed package name; null when none.
    private App find(String packageName, String urlScheme) {
        String name = packageName != null ? packageName.trim() : "";
        String scheme = schemeOf(urlScheme);
        String schemeText = urlScheme != null ? urlScheme.trim() : "";
        for (App app : m_installed) {
            if (!name.isEmpty() && name.equals(app.packageName())) {
                return app;
            }
        }
        for (App app : m_installed) {
            if ((!scheme.isEmpty() && scheme.equals(app.scheme())) ||
                (!schemeText.isEmpty() && schemeText.equals(app.packageName()))) {
                return app;
            }
        }
        return null;
    }

    public static UrlOpener desktopOpener() {
        return url -> {
            try {
                new ProcessBuilder("xdg-open", url)
                    .redirectInput(ProcessBuilder.Redirect.from(new java.io.File("/dev/null")))
                    .redirectOutput(ProcessBuilder.Redirect.DISCARD)
                    .redirectError(ProcessBuilder.Redirect.DISCARD)
                    .start();
                return true;
            } catch (IOException failure) {
                ServiceLog.warn(TAG, "cannot start xdg-open: " + failure);
                return false;
            }
        };
    }

    public boolean isInstalled(String packageName, String urlScheme) {
        return find(packageName, urlScheme) != null;
    }

    public boolean runApp(String packageName, String urlScheme) {
        App app = find(packageName, urlScheme);
        if (app == null) {
            ServiceLog.warn(TAG, "no installed app " + packageName + " / " + urlScheme);
            return false;
        }
        synchronized (m_launched) {
            m_launched.add(!app.packageName().isEmpty() ? app.packageName() : app.scheme() + "://");
        }
        return true;
    }

    public List<String> launched() {
        synchronized (m_launched) {
            return new ArrayList<>(m_launched);
        }
    }

    public String getProperPkgName(String packageName, String urlScheme) {
        App app = find(packageName, urlScheme);
        return app != null ? app.packageName() : "";
    }

    public boolean installApp(String market, String appId, String extra1, String extra2) {
        String page = storePage(market, appId);
        if (page.isEmpty()) {
            ServiceLog.warn(TAG, "no store page for market " + market + ", app " + appId);
            return false;
        }
        return openWebPage(page);
    }

    public boolean openWebPage(String url) {
        if (!isSafeUrl(url)) {
            ServiceLog.warn(TAG, "refused to open " + url);
            return false;
        }
        return m_opener != null && m_opener.open(url);
    }

    public static String storePage(String market, String appId) {
        if (appId == null || !APP_ID.matcher(appId.trim()).matches()) {
            return "";
        }
        String id = appId.trim();
        String name = market != null ? market.trim().toLowerCase(Locale.ROOT) : "";
        switch (name) {
        case "google":
        case "googleplay":
        case "play":
        case "android":
            return "https://play.google.com/store/apps/details?id=" + id;
        case "apple":
        case "appstore":
        case "ios":
            return id.matches("[0-9]+") ? "https://apps.apple.com/app/id" + id : "";
        case "amazon":
            return "https://www.amazon.com/gp/mas/dl/android?p=" + id;
        default:
            return "market://details?id=" + id;
        }
    }

    public static boolean isSafeUrl(String url) {
        if (url == null || url.isEmpty() || url.length() > 2048) {
            return false;
        }
        for (int i = 0; i < url.length(); ++i) {
            char c = url.charAt(i);
            if (c <= ' ' || c == 0x7f || Character.isISOControl(c) || Character.isWhitespace(c)) {
                return false;
            }
        }
        if (MARKET_URL.matcher(url).matches()) {
            return true;
        }
        try {
            URI uri = new URI(url);
            String scheme = uri.getScheme() != null ? uri.getScheme().toLowerCase(Locale.ROOT) : "";
            return (scheme.equals("http") || scheme.equals("https")) && uri.getHost() != null &&
                !uri.getHost().isEmpty() && uri.getRawUserInfo() == null;
        } catch (URISyntaxException malformed) {
            return false;
        }
    }
}
