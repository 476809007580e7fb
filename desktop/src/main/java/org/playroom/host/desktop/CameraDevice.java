package org.playroom.host.desktop;

/**
 * The camera part of CameraProxy's calls (the photo album is the backend's own PhotoAlbum):
 * the placeholder until the desktop app sets its camera with DesktopBackend.setCamera. Called
 * on the render thread; reports (state 5 while a picture is taken, the capture's result) reach
 * native code on the render thread too.
 */
public interface CameraDevice {
    /** The preview rectangle as fractions of the screen (x, y = left, bottom edge). */
    void initCamera(float x, float y, float width, float height, boolean facing);

    void startCamera();

    void endCamera();

    void switchFace();

    void capture(String path);
}
