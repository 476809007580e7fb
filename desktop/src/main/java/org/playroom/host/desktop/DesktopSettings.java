package org.playroom.host.desktop;

import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;

/**
 * What the desktop host is set up with, parsed from command-line style arguments.
 *
 * <pre>
 *   --data-dir DIR          the user's data: properties.txt, notifications.json,
 *                           events.jsonl, device-id, downloads/, patcher/
 *                           default $XDG_DATA_HOME/playroom (~/.local/share/playroom)
 *   --content-dir DIR       the folder the embedded content server serves
 *                           default $PLAYROOM_CONTENT_DIR, else DATA-DIR/content
 *   --content-url URL       use this content server instead of the embedded one
 *                           (http or https; a "/" is added when missing)
 *   --content-port N        port of the embedded server (default 0: an ephemeral port)
 *   --content-rate N        bytes a second the embedded server sends each answer at, a slow
 *                           line to watch downloads by (default 0: no limit)
 *   --content-base URL      the base address the content documents write (default
 *                           http://127.0.0.1:8765/, the build's PLAYROOM_CONTENT_BASE_URL):
 *                           addresses under it are fetched from the content server of the run
 *   --network wifi|mobile|none                      network state answered (default wifi)
 *   --installed-apps a.b.c,d.e                      package names counted as installed
 *   --deny camera,storage   permissions refused (names or parts of Android names, any case)
 *   --env key=value         an environment value for the app (cmsid, marketid, publishstore);
 *                           may be given several times
 *   --pictures-dir DIR      the photo album's base folder (default $XDG_PICTURES_DIR,
 *                           else ~/Pictures); an album is a folder below it
 *   --album-result copy|denied|fail|never|N   what the photo album answers (default copy:
 *                           the picture is copied and the outcome answered; see PhotoAlbum)
 *   --app-version TEXT      answered by getAppVersion (default 1.0.0)
 *   --country CODE          answered by getCountryCode (default: the locale's, else US)
 *   --no-open-urls          web and store pages are recorded, never opened
 * </pre>
 * Every option also accepts the form --name=value. {@link #parse(String...)} refuses an unknown
 * option or a bad value with IllegalArgumentException; {@link #parse(List, List)} hands unknown
 * arguments (the app's own, like --headless) back instead.
 */
public record DesktopSettings(Path dataDir, Path contentDir, String contentUrl, int contentPort,
                              String contentAddressBase, Network network, Set<String> installedApps,
                              Set<String> deniedPermissions, Map<String, String> environment,
                              Path picturesDir, String appVersion, String countryCode,
                              boolean openUrls, long contentRate, PhotoAlbum.Answer albumAnswer) {
    /** The network state answered by getNetworkState, with its host value. */
    public enum Network {
        NONE(1),
        WIFI(2),
        MOBILE(3);

        public final int hostValue;

        Network(int hostValue) { this.hostValue = hostValue; }

        public static Network parse(String text) {
            switch (text.toLowerCase(Locale.ROOT)) {
            case "wifi":
            case "wi-fi":
                return WIFI;
            case "mobile":
                return MOBILE;
            case "none":
                return NONE;
            default:
                throw new IllegalArgumentException("--network takes wifi, mobile or none: " + text);
            }
        }
    }

    /**
     * The base address content documents write by default. The documents name their files
     * with addresses under it; the host fetches them from the content server of the run (the
     * embedded one on its own port, or --content-url), while local files stay named by the
     * address as written, so a package downloaded in one run is still found in the next.
     */
    public static final String DEFAULT_CONTENT_ADDRESS_BASE = "http://127.0.0.1:8765/";

    /** Where the configuration document lies inside the content folder. */
    public static final String CONFIG_DOCUMENT = "config.json";

    public DesktopSettings {
        installedApps = Collections.unmodifiableSet(new LinkedHashSet<>(installedApps));
        deniedPermissions = Collections.unmodifiableSet(new LinkedHashSet<>(deniedPermissions));
        environment = Collections.unmodifiableMap(new LinkedHashMap<>(environment));
    }

    /** The settings with every default. */
    public static DesktopSettings defaults() {
        return parse();
    }

    public static DesktopSettings parse(String... args) {
        return parse(Arrays.asList(args), null);
    }

    /**
     * Parses {@code args}; unknown arguments are added to {@code unknown}, or refused when it is
     * null.
     */
    public static DesktopSettings parse(List<String> args, List<String> unknown) {
        Path dataDir = PropertyStore.defaultFile().getParent();
        Path contentDir = null;
        String contentUrl = "";
        int contentPort = 0;
        String contentAddressBase = DEFAULT_CONTENT_ADDRESS_BASE;
        Network network = Network.WIFI;
        Set<String> installed = new LinkedHashSet<>();
        Set<String> denied = new LinkedHashSet<>();
        Map<String, String> environment = new LinkedHashMap<>();
        Path picturesDir = defaultPictures();
        String appVersion = "1.0.0";
        String country = Locale.getDefault().getCountry();
        boolean openUrls = true;
        long contentRate = 0;
        PhotoAlbum.Answer albumAnswer = PhotoAlbum.Answer.COPY;

        List<String> list = new ArrayList<>(args);
        for (int i = 0; i < list.size(); ++i) {
            String arg = list.get(i);
            if (arg == null) {
                continue;
            }
            String name = arg;
            String value = null;
            int equals = arg.indexOf('=');
            if (arg.startsWith("--") && equals > 2) {
                name = arg.substring(0, equals);
                value = arg.substring(equals + 1);
            }
            if (name.equals("--no-open-urls")) {
                openUrls = false;
                continue;
            }
            if (!takesValue(name)) {
                if (unknown == null) {
                    throw new IllegalArgumentException("unknown option " + arg);
                }
                unknown.add(arg);
                continue;
            }
            if (value == null) {
                if (i + 1 >= list.size()) {
                    throw new IllegalArgumentException(name + " needs a value");
                }
                value = list.get(++i);
            }
            switch (name) {
            case "--data-dir":
                dataDir = path(name, value);
                break;
            case "--content-dir":
                contentDir = path(name, value);
                break;
            case "--content-url":
                contentUrl = contentUrl(name, value);
                break;
            case "--content-port":
                contentPort = port(value);
                break;
            case "--content-base":
                contentAddressBase = contentUrl(name, value);
                break;
            case "--content-rate":
                contentRate = rate(value);
                break;
            case "--network":
                network = Network.parse(value);
                break;
            case "--installed-apps":
                installed.addAll(AppLauncher.parseInstalled(value));
                break;
            case "--deny":
                for (String piece : value.split("[,;\\s]+")) {
                    if (!piece.isEmpty()) {
                        denied.add(piece.toLowerCase(Locale.ROOT));
                    }
                }
                break;
            case "--env":
                int split = value.indexOf('=');
                if (split <= 0) {
                    throw new IllegalArgumentException("--env takes key=value: " + value);
                }
                environment.put(value.substring(0, split), value.substring(split + 1));
                break;
            case "--pictures-dir":
                picturesDir = path(name, value);
                break;
            case "--album-result":
                albumAnswer = PhotoAlbum.Answer.parse(value);
                break;
            case "--app-version":
                appVersion = value;
                break;
            case "--country":
                country = value.toUpperCase(Locale.ROOT);
                break;
            default:
                throw new IllegalStateException(name);
            }
        }
        if (contentDir == null) {
            String fromEnvironment = System.getenv("PLAYROOM_CONTENT_DIR");
            contentDir = fromEnvironment != null && !fromEnvironment.isEmpty()
                             ? Paths.get(fromEnvironment)
                             : dataDir.resolve("content");
        }
        if (country == null || country.isEmpty()) {
            country = "US";
        }
        return new DesktopSettings(dataDir.toAbsolutePath(), contentDir.toAbsolutePath(),
                                   contentUrl, contentPort, contentAddressBase, network, installed,
                                   denied, environment, picturesDir.toAbsolutePath(), appVersion,
                                   country, openUrls, contentRate, albumAnswer);
    }

    /** The permissions the app asks for (camera capture, saving pictures). */
    public static final String CAMERA_PERMISSION = "android.permission.CAMERA";
    public static final String STORAGE_PERMISSION = "android.permission.WRITE_EXTERNAL_STORAGE";
    public static final List<String> APP_PERMISSIONS =
        List.of(CAMERA_PERMISSION, STORAGE_PERMISSION);

    /** Whether an Android-style permission name is refused by --deny. */
    public boolean isDenied(String permission) {
        for (String denied : deniedPermissions) {
            if (refuses(denied, permission)) {
                return true;
            }
        }
        return false;
    }

    /**
     * Whether one --deny name refuses a permission: the whole name, or a part of its last
     * segment ("camera" refuses android.permission.CAMERA, "storage" refuses
     * android.permission.WRITE_EXTERNAL_STORAGE), in any case.
     */
    public static boolean refuses(String denied, String permission) {
        if (permission == null || denied == null || denied.isEmpty()) {
            return false;
        }
        String name = permission.toLowerCase(Locale.ROOT);
        String last = name.substring(name.lastIndexOf('.') + 1);
        String lowerDenied = denied.toLowerCase(Locale.ROOT);
        return name.equals(lowerDenied) || last.contains(lowerDenied);
    }

    private static boolean takesValue(String name) {
        switch (name) {
        case "--data-dir":
        case "--content-dir":
        case "--content-url":
        case "--content-port":
        case "--content-base":
        case "--content-rate":
        case "--network":
        case "--installed-apps":
        case "--deny":
        case "--env":
        case "--pictures-dir":
        case "--album-result":
        case "--app-version":
        case "--country":
            return true;
        default:
            return false;
        }
    }

    private static Path path(String name, String value) {
        if (value.isEmpty()) {
            throw new IllegalArgumentException(name + " needs a folder");
        }
        try {
            return Paths.get(value);
        } catch (RuntimeException bad) {
            throw new IllegalArgumentException(name + ": " + bad.getMessage());
        }
    }

    private static String contentUrl(String name, String value) {
        String lower = value.toLowerCase(Locale.ROOT);
        if (!(lower.startsWith("http://") || lower.startsWith("https://")) ||
            value.length() <= lower.indexOf("//") + 2) {
            throw new IllegalArgumentException(name + " takes an http(s) address: " + value);
        }
        return value.endsWith("/") ? value : value + "/";
    }

    private static int port(String value) {
        try {
            int port = Integer.parseInt(value);
            if (port >= 0 && port <= 65535) {
                return port;
            }
        } catch (NumberFormatException bad) {
            // below
        }
        throw new IllegalArgumentException("--content-port takes 0-65535: " + value);
    }

    private static long rate(String value) {
        try {
            long rate = Long.parseLong(value);
            if (rate >= 0) {
                return rate;
            }
        } catch (NumberFormatException bad) {
            // below
        }
        throw new IllegalArgumentException("--content-rate takes bytes a second (0: no limit): " +
                                           value);
    }

    private static Path defaultPictures() {
        String pictures = System.getenv("XDG_PICTURES_DIR");
        return pictures != null && !pictures.isEmpty()
            ? Paths.get(pictures)
            : Paths.get(System.getProperty("user.home"), "Pictures");
    }
}
