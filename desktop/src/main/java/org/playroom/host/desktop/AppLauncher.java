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
 *   static Set&lt;String&gt; parseInstalled(String setting)   "a.b.c, d.e" → {a.b.c, d.e}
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
 * The desktop has no real other apps: the "installed" ones are the package names listed in a
 * setting (names of letters, digits and "_" joined by dots; anything else in the list is
 * ignored). isInstalled is true for a listed package name (the URL scheme is not consulted);
 * runApp of a listed package records it in {@link #launched} and returns true;
 * getProperPkgName returns the package name when it is listed, else "". installApp opens the
 * store page of (market, appId): "google"/"googleplay"/"play"/"android" →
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
    private static final Pattern APP_ID = Pattern.compile("[A-Za-z0-9._-]{1,200}");
    private static final Pattern MARKET_URL =
        Pattern.compile("market://details\\?id=[A-Za-z0-9._-]{1,200}");

    private final Set<String> m_installed;
    private final UrlOpener m_opener;
    private final List<String> m_launched = new ArrayList<>();

    public AppLauncher(Set<String> installed, UrlOpener opener) {
        m_installed = Collections.unmodifiableSet(new LinkedHashSet<>(installed));
        m_opener = opener;
    }

    public static Set<String> parseInstalled(String setting) {
        Set<String> names = new LinkedHashSet<>();
        if (setting == null) {
            return names;
        }
        for (String piece : setting.split("[,;\\s]+")) {
            if (PACKAGE.matcher(piece).matches()) {
                names.add(piece);
            }
        }
        return names;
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
        return packageName != null && m_installed.contains(packageName.trim());
    }

    public boolean runApp(String packageName, String urlScheme) {
        if (!isInstalled(packageName, urlScheme)) {
            return false;
        }
        synchronized (m_launched) {
            m_launched.add(packageName.trim());
        }
        return true;
    }

    public List<String> launched() {
        synchronized (m_launched) {
            return new ArrayList<>(m_launched);
        }
    }

    public String getProperPkgName(String packageName, String urlScheme) {
        return isInstalled(packageName, urlScheme) ? packageName.trim() : "";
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
