package org.playroom.host.desktop;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import org.playroom.host.common.HostMessageBackend;
import org.playroom.host.common.PermissionBackend;

/**
 * The host message channel and the permission requests, answered from the settings' --deny
 * list. Every answer is posted to the render-thread queue, as a phone answers after its own
 * dialogs: nothing reaches native code inside the call that asked.
 *
 * <p>Messages: "check_permission" is answered with the message "check_permission" and the data
 * "SUCCESS_ALL" when neither the camera nor storage is denied, otherwise "DENIED:" followed by
 * the denied names as given to --deny, comma-separated. "toast" shows its data as a toast in
 * the dialog queue. Every message is recorded ({@link #messages}); others are not answered.
 *
 * <p>Permission requests: answered granted unless the permission is denied, second flag false;
 * a request without a permission name is refused (false, no answer).
 */
final class DesktopBackendPermissions {
    static final String CHECK_PERMISSION = "check_permission";
    static final String ALL_GRANTED = "SUCCESS_ALL";

    private final DesktopBackend m_backend;
    private final List<String> m_messages = new ArrayList<>();

    DesktopBackendPermissions(DesktopBackend backend) { m_backend = backend; }

    synchronized List<String> messages() { return new ArrayList<>(m_messages); }

    HostMessageBackend hostMessage() {
        return (name, data) -> {
            synchronized (this) {
                m_messages.add(name + ":" + data);
            }
            if (name == null) {
                return;
            }
            switch (name.toLowerCase(Locale.ROOT)) {
            case CHECK_PERMISSION:
                String answer = permissionAnswer();
                m_backend.queue().post(
                    () -> m_backend.callbacks().messageToClient(CHECK_PERMISSION, answer));
                break;
            case "toast":
                m_backend.dialogs().showToast(data);
                break;
            default:
                break;
            }
        };
    }

    PermissionBackend permission() {
        return (requestCode, permission, text, flag) -> {
            if (permission == null || permission.isEmpty()) {
                return false;
            }
            boolean granted = !m_backend.settings().isDenied(permission);
            m_backend.queue().post(
                () -> m_backend.callbacks().permissionResult(requestCode, granted, false));
            return true;
        };
    }

    private String permissionAnswer() {
        List<String> denied = new ArrayList<>();
        for (String name : m_backend.settings().deniedPermissions()) {
            for (String permission : DesktopSettings.APP_PERMISSIONS) {
                if (DesktopSettings.refuses(name, permission) && !denied.contains(name)) {
                    denied.add(name);
                }
            }
        }
        return denied.isEmpty() ? ALL_GRANTED : "DENIED:" + String.join(",", denied);
    }
}
