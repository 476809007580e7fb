package org.playroom.host.desktop;

import org.playroom.host.ZelGameContentProxy;
import org.playroom.host.ZelGameMsgBox;
import org.playroom.host.ZelGamePatcher;
import org.playroom.host.common.CameraProxy;
import org.playroom.host.common.HostClientProxy;
import org.playroom.host.common.MoviePlayerProxy;
import org.playroom.host.common.PermissionProxy;

/**
 * The reports DesktopBackend sends to the native side, one method per host callback. The
 * backend calls them only from tasks of its RenderThreadQueue, so they run on the render
 * thread; a player or camera set on the backend reports the same way (post to queue(), call
 * callbacks() inside the task). {@link #nativeLibrary()} forwards each to the host class's static
 * native method; Java tests, which run without the native library, record them instead.
 */
public interface DesktopBackendCallbacks {
    void downloadState(String url, long a, long b, int state);

    void msgBoxResult(int sequence, int button);

    void msgInputBoxResult(int sequence, int button, String text);

    /** The native side's answer: the JSON array of files to fetch. */
    String checkToBeUpdatedFile(String config);

    void eventPopupClosed(boolean closed);

    void patchComplete();

    void patchDownloadStatus(int done, int total);

    void firstTimeAppInstall();

    void messageToClient(String name, String data);

    void permissionResult(int requestCode, boolean granted, boolean secondFlag);

    void moviePlayerPrepared(boolean prepared, int position, int duration);

    void moviePlayerPlayingInfo(boolean playing, int position, int duration);

    void moviePlayerComplete();

    void moviePlayerError();

    void screenShotReceived(byte[] jpeg);

    void cameraState(int state);

    void captureComplete(String text, boolean success, String photoPath);

    void photoAlbumComplete(String path, int result);

    /** The callbacks into libplayroom (loaded by the host before the first frame). */
    static DesktopBackendCallbacks nativeLibrary() {
        return new DesktopBackendCallbacks() {
            @Override
            public void downloadState(String url, long a, long b, int state) {
                ZelGameContentProxy.onZelGameContentProxyDownloadState(url, a, b, state);
            }

            @Override
            public void msgBoxResult(int sequence, int button) {
                ZelGameMsgBox.onZelGameMsgBoxResult(sequence, button);
            }

            @Override
            public void msgInputBoxResult(int sequence, int button, String text) {
                ZelGameMsgBox.onZelGameMsgInputBoxResult(sequence, button, text);
            }

            @Override
            public String checkToBeUpdatedFile(String config) {
                return ZelGamePatcher.onCheckToBeUpdatedFile(config);
            }

            @Override
            public void eventPopupClosed(boolean closed) {
                ZelGamePatcher.onEventPopupClosed(closed);
            }

            @Override
            public void patchComplete() {
                ZelGamePatcher.onPatchComplete();
            }

            @Override
            public void patchDownloadStatus(int done, int total) {
                ZelGamePatcher.onNotiDownloadStatus(done, total);
            }

            @Override
            public void firstTimeAppInstall() {
                ZelGamePatcher.onFirstTimeAppInstall();
            }

            @Override
            public void messageToClient(String name, String data) {
                HostClientProxy.nativeSendMessageToClient(name, data);
            }

            @Override
            public void permissionResult(int requestCode, boolean granted, boolean secondFlag) {
                PermissionProxy.nativeOnRequestPermissionResult(requestCode, granted, secondFlag);
            }

            @Override
            public void moviePlayerPrepared(boolean prepared, int position, int duration) {
                MoviePlayerProxy.nativeNotifyOnPrepareComplete(prepared, position, duration);
            }

            @Override
            public void moviePlayerPlayingInfo(boolean playing, int position, int duration) {
                MoviePlayerProxy.nativeNotifyOnPlayingInfo(playing, position, duration);
            }

            @Override
            public void moviePlayerComplete() {
                MoviePlayerProxy.nativeNotifyOnMoviePlayerComplete();
            }

            @Override
            public void moviePlayerError() {
                MoviePlayerProxy.nativeNotifyOnMoviePlayerError();
            }

            @Override
            public void screenShotReceived(byte[] jpeg) {
                MoviePlayerProxy.nativeNotifyOnScreenShotReceived(jpeg);
            }

            @Override
            public void cameraState(int state) {
                CameraProxy.nativeNotifyOnCameraProxyState(state);
            }

            @Override
            public void captureComplete(String text, boolean success, String photoPath) {
                CameraProxy.nativeNotifyOnCameraProxyCaptureComplete(text, success, photoPath);
            }

            @Override
            public void photoAlbumComplete(String path, int result) {
                CameraProxy.nativeNotifyOnCameraProxyRegisterPhotoAlbumComplete(path, result);
            }
        };
    }
}
