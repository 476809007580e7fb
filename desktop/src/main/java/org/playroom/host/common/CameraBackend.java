package org.playroom.host.common;

/**
 * The camera and photo album behind CameraProxy. Reports go through CameraProxy's native
 * methods on the render thread; album results use the codes 0 (saved), 1 (access denied), 2
 * (other failure), and state 5 is reported while a picture is being taken.
 */
public interface CameraBackend {
    /** The preview rectangle as fractions of the screen (x, y = left, bottom edge). */
    void initCamera(float x, float y, float width, float height, boolean facing);

    void startCamera();

    void endCamera();

    void switchFace();

    void capture(String path);

    void registerToPhotoAlbum(String path, String albumName);
}
