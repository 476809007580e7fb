package org.playroom.host.desktop;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;
import static org.junit.Assert.fail;

import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Set;
import org.junit.Test;

public class DesktopSettingsTest {
    @Test
    public void defaults() {
        DesktopSettings settings = DesktopSettings.defaults();
        assertEquals(PropertyStore.defaultFile().getParent().toAbsolutePath(), settings.dataDir());
        assertEquals(DesktopSettings.Network.WIFI, settings.network());
        assertEquals(2, settings.network().hostValue);
        assertEquals("", settings.contentUrl());
        assertEquals(0, settings.contentPort());
        assertEquals(0, settings.contentRate());
        assertEquals("http://127.0.0.1:8765/", settings.contentAddressBase());
        assertTrue(settings.openUrls());
        assertTrue(settings.installedApps().isEmpty());
        assertTrue(settings.deniedPermissions().isEmpty());
        assertFalse(settings.isDenied("android.permission.CAMERA"));
        assertEquals("1.0.0", settings.appVersion());
    }

    @Test
    public void eachOptionInBothForms() {
        DesktopSettings settings = DesktopSettings.parse(
            "--data-dir", "/tmp/d", "--content-dir=/tmp/c", "--content-url", "http://h:8/x",
            "--network=mobile", "--content-base", "https://cdn.example.org/kids",
            "--installed-apps", "com.a.b, org.c", "--deny", "Camera", "--env", "cmsid=12",
            "--env=marketid=google=play", "--pictures-dir", "/tmp/p", "--app-version", "2.3",
            "--country", "kr", "--no-open-urls", "--content-rate=65536", "--album-result=fail");
        assertEquals(Paths.get("/tmp/d"), settings.dataDir());
        assertEquals(Paths.get("/tmp/c"), settings.contentDir());
        assertEquals("http://h:8/x/", settings.contentUrl());
        assertEquals(DesktopSettings.Network.MOBILE, settings.network());
        assertEquals("https://cdn.example.org/kids/", settings.contentAddressBase());
        assertEquals(Set.of("com.a.b", "org.c"), settings.installedApps());
        assertEquals(Map.of("cmsid", "12", "marketid", "google=play"), settings.environment());
        assertEquals(Paths.get("/tmp/p"), settings.picturesDir());
        assertEquals("2.3", settings.appVersion());
        assertEquals("KR", settings.countryCode());
        assertFalse(settings.openUrls());
        assertEquals(65536, settings.contentRate());
        assertEquals(PhotoAlbum.Answer.Kind.FAIL, settings.albumAnswer().kind());
        assertTrue(settings.isDenied("android.permission.CAMERA"));
        assertFalse(settings.isDenied("android.permission.WRITE_EXTERNAL_STORAGE"));
        assertEquals(Paths.get("/tmp/d/content"),
                     DesktopSettings.parse("--data-dir", "/tmp/d").contentDir());
    }

    @Test
    public void networkStates() {
        String[][] cases = {{"wifi", "2"}, {"Wi-Fi", "2"}, {"mobile", "3"}, {"none", "1"}};
        for (String[] c : cases) {
            assertEquals(c[0], Integer.parseInt(c[1]),
                         DesktopSettings.parse("--network", c[0]).network().hostValue);
        }
    }

    @Test
    public void deniedNamesMatchAndroidPermissionNames() {
        DesktopSettings settings = DesktopSettings.parse("--deny", "camera,storage");
        assertTrue(settings.isDenied("android.permission.CAMERA"));
        assertTrue(settings.isDenied("android.permission.WRITE_EXTERNAL_STORAGE"));
        assertFalse(settings.isDenied("android.permission.RECORD_AUDIO"));
        assertFalse(settings.isDenied(null));
        assertTrue(DesktopSettings.parse("--deny", "android.permission.record_audio")
                       .isDenied("android.permission.RECORD_AUDIO"));
    }

    @Test
    public void badArgumentsAreRefused() {
        String[][] cases = {
            {"--network", "lte"},
            {"--content-url", "ftp://h/"},
            {"--content-url", "http://"},
            {"--content-port", "70000"},
            {"--content-port", "x"},
            {"--content-rate", "-1"},
            {"--content-rate", "fast"},
            {"--content-base", "file:///c"},
            {"--env", "novalue"},
            {"--env", "=v"},
            {"--album-result", "sometimes"},
            {"--data-dir"},
            {"--data-dir", ""},
            {"--bogus"},
        };
        for (String[] args : cases) {
            try {
                DesktopSettings.parse(args);
                fail("accepted " + String.join(" ", args));
            } catch (IllegalArgumentException expected) {
                // refused
            }
        }
    }

    @Test
    public void unknownArgumentsGoBackToTheApp() {
        List<String> unknown = new ArrayList<>();
        DesktopSettings settings = DesktopSettings.parse(
            List.of("--headless", "--network", "none", "--script", "tour.txt"), unknown);
        assertEquals(DesktopSettings.Network.NONE, settings.network());
        assertEquals(List.of("--headless", "--script", "tour.txt"), unknown);
    }
}
