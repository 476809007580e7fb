package org.playroom.host.desktop;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Set;
import org.junit.Test;

public class AppLauncherTest {
    private final List<String> m_opened = new ArrayList<>();
    private final AppLauncher m_launcher = new AppLauncher(
        AppLauncher.parseInstalled("com.example.songs, com.example.draw;bad name,;rm -rf"),
        url -> m_opened.add(url));

    @Test
    public void installedAppsComeFromTheSetting() {
        assertTrue(m_launcher.isInstalled("com.example.songs", "songs://"));
        assertTrue(m_launcher.isInstalled("com.example.draw", ""));
        assertFalse(m_launcher.isInstalled("bad name", ""));
        assertFalse(m_launcher.isInstalled("-rf", ""));
        assertFalse(m_launcher.isInstalled(null, null));
        assertEquals("com.example.songs", m_launcher.getProperPkgName("com.example.songs", ""));
        assertEquals("", m_launcher.getProperPkgName("com.example.other", ""));
        assertTrue(m_launcher.runApp("com.example.draw", ""));
        assertFalse(m_launcher.runApp("com.example.other", ""));
        assertEquals(Arrays.asList("com.example.draw"), m_launcher.launched());
    }

    // The scenes ask with the package name still empty and only the URL scheme known; the
    // setting lists apps by package, by package and scheme, or by scheme alone.
    @Test
    public void appsAreFoundByPackageOrByUrlScheme() {
        AppLauncher launcher = new AppLauncher(
            AppLauncher.parseInstalled(
                "org.playroom.kovo=PlayroomKovo://, com.example.songs, paint://, x=9bad,"
                + " =nothing://, 9lives://, draw=://"),
            url -> true);
        Object[][] asks = {
            // package name, URL scheme, the package getProperPkgName answers (null: not found),
            // what runApp records
            {"", "playroomkovo://", "org.playroom.kovo", "org.playroom.kovo"},
            {"", "PLAYROOMKOVO:", "org.playroom.kovo", "org.playroom.kovo"},
            {null, " playroomkovo ", "org.playroom.kovo", "org.playroom.kovo"},
            {"org.playroom.kovo", "", "org.playroom.kovo", "org.playroom.kovo"},
            {" org.playroom.kovo ", "other://", "org.playroom.kovo", "org.playroom.kovo"},
            {"", "com.example.songs", "com.example.songs", "com.example.songs"},
            {"", "paint://", "", "paint://"},
            {"com.example.paint", "paint", "", "paint://"},
            {"", "", null, null},
            {null, null, null, null},
            {"", "://", null, null},
            {"", "songs://", null, null},
            {"", "bad scheme", null, null},
            {"", "9lives://", null, null},
            {"", "draw://", null, null},
            {"x", "", null, null},
            {"", "nothing://", null, null},
        };
        for (Object[] ask : asks) {
            String label = ask[0] + " / " + ask[1];
            String packageName = (String)ask[0];
            String scheme = (String)ask[1];
            boolean found = ask[2] != null;
            assertEquals(label, found, launcher.isInstalled(packageName, scheme));
            assertEquals(label, found ? ask[2] : "",
                         launcher.getProperPkgName(packageName, scheme));
            int before = launcher.launched().size();
            assertEquals(label, found, launcher.runApp(packageName, scheme));
            List<String> launched = launcher.launched();
            assertEquals(label, found ? before + 1 : before, launched.size());
            if (found) {
                assertEquals(label, ask[3], launched.get(launched.size() - 1));
            }
        }
        assertEquals(Set.of("org.playroom.kovo=playroomkovo://", "com.example.songs", "paint://"),
                     AppLauncher.parseInstalled(
                         "org.playroom.kovo=PlayroomKovo://, com.example.songs, paint://, x=9bad"));
    }

    @Test
    public void storePagesAreBuiltAndOnlySafeUrlsAreOpened() {
        Object[][] installs = {
            {"google", "com.example.songs",
             "https://play.google.com/store/apps/details?id=com.example.songs"},
            {"Apple", "123456", "https://apps.apple.com/app/id123456"},
            {"apple", "com.example", null},
            {"amazon", "com.example.songs",
             "https://www.amazon.com/gp/mas/dl/android?p=com.example.songs"},
            {"onestore", "com.example.songs", "market://details?id=com.example.songs"},
            {"google", "x; rm -rf /", null},
            {"google", "a&b=c", null},
            {"google", "", null},
            {null, null, null},
        };
        for (Object[] c : installs) {
            m_opened.clear();
            String label = c[0] + "/" + c[1];
            assertEquals(label, c[2] != null,
                         m_launcher.installApp((String)c[0], (String)c[1], "", ""));
            assertEquals(label, c[2] != null ? Arrays.asList(c[2]) : Arrays.asList(), m_opened);
        }
        String[] refused = {null,
                            "",
                            "file:///etc/passwd",
                            "javascript:alert(1)",
                            "http://",
                            "https://exa mple.com",
                            "https://example.com/\n--flag",
                            "-e https://example.com",
                            "market://details?id=a b",
                            "market://search?q=x",
                            "https://user@example.com/",
                            "ftp://example.com/"};
        m_opened.clear();
        for (String url : refused) {
            assertFalse(String.valueOf(url), m_launcher.openWebPage(url));
        }
        assertTrue(m_opened.isEmpty());
        assertTrue(m_launcher.openWebPage("https://example.com/help?x=1"));
        assertTrue(m_launcher.openWebPage("http://127.0.0.1:8080/"));
        assertEquals(2, m_opened.size());
    }
}
