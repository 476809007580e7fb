package org.playroom.host;

import org.playroom.host.common.CameraBackend;
import org.playroom.host.common.HostMessageBackend;
import org.playroom.host.common.MoviePlayerBackend;
import org.playroom.host.common.PermissionBackend;

/**
 * The services behind the host classes, one interface per facade. Every static method of a host
 * class (ZelGameProperty.getBool, MoviePlayerProxy.play, ...) forwards to the method of the same
 * name and parameters on the facade's backend, which Host returns for the backend installed at
 * start-up. DesktopBackend does the real work; tests install a scripted one.
 *
 * <p>Callbacks go the other way: a backend reports to the native side by calling the host
 * class's static native methods (ZelGamePatcher.onPatchComplete(), ...) on the render thread.
 */
public interface HostBackend {
    PropertyBackend property();

    UtilsBackend utils();

    ContentProxyBackend contentProxy();

    PatcherBackend patcher();

    MsgBoxBackend msgBox();

    LocalPushBackend localPush();

    WebLogBackend webLog();

    AppLaunchBackend appLaunch();

    MoviePlayerBackend moviePlayer();

    CameraBackend camera();

    HostMessageBackend hostMessage();

    PermissionBackend permission();
}
