package org.playroom.host.desktop.app;

import java.util.List;

/** The screens of real phones and tablets that --device names: their size in pixels and dpi. */
final class DeviceScreens {
    record Screen(String name, int width, int height, float dpi) {}

    static final List<Screen> SCREENS = List.of(new Screen("phone-small", 1280, 720, 320),
                                                new Screen("phone-large", 2400, 1080, 400),
                                                new Screen("tablet-4-3", 2048, 1536, 264),
                                                new Screen("tablet-16-10", 2560, 1600, 280));

    // Kept as one literal (no concatenation at start-up); a test checks it against SCREENS.
    static final String SUMMARY = "phone-small (1280x720, 320 dpi), phone-large (2400x1080, "
                                  + "400 dpi), tablet-4-3 (2048x1536, 264 dpi), tablet-16-10 "
                                  + "(2560x1600, 280 dpi)";

    private DeviceScreens() {}

    /** The screen of that name; IllegalArgumentException naming the accepted ones otherwise. */
    static Screen named(String name) {
        for (Screen screen : SCREENS) {
            if (screen.name().equals(name)) {
                return screen;
            }
        }
        throw new IllegalArgumentException("--device takes one of " + SUMMARY + ": " + name);
    }
}
