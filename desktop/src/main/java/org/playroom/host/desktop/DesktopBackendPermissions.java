package org.playroom.host.desktop;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import org.playroom.host.common.HostMessageBackend;
import org.playroom.host.common.PermissionBackend;

/**
 * The host message channel and the permission requests, answered from the permissions denied
 * at the moment: the settings' --deny list at start, changed while the app runs through
 * {@link PermissionAnswers#set} (the headless script's set-permission). Every answer is posted to
 * the render-thread queue, as a phone answers after its own dialogs: nothing reaches native code
 * inside the call that asked.
 *
 * <p>Messages: "check_permission" is answered with the message "check_permission" and the data
 * "SUCCESS_ALL" when neither the camera nor storage is denied, otherwise "DENIED:" followed by
 * the denied names, comma-separated. "toast" shows its data as a toast in the dialog queue.
 * Every message is recorded ({@link #messages}); others are not answered.
 *
 * <p>Permission requests: answered granted unless the permission is denied, second flag false;
 * a request without a permission name is refused (false, no answer). Every request taken is
 * recorded with its code, permission, flag and answer (PermissionAnswers), also in the data
 * folder's "permission-requests.txt".
 */
final class DesktopBackendPermissions {
    static final String CHECK_PERMISSION = "check_permission";
    static final String ALL_GRANTED = "SUCCESS_ALL";
    static final String RECORD_FILE = "permission-requests.txt";

    private final DesktopBackend m_backend;
    private final List<String> m_messages = new ArrayList<>();
    private final PermissionAnswers m_answers;

    DesktopBackendPermissions(DesktopBackend backend) {
        m_backend = backend;
        m_answers = new PermissionAnswers(backend.settings().deniedPermissions(),
                                          backend.settings().dataDir().resolve(RECORD_FILE));
    }

    PermissionAnswers answers() { return m_answers; }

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
            boolean granted = m_answers.answer(requestCode, permission, flag).granted();
            m_backend.queue().post(
                () -> m_backend.callbacks().permissionResult(requestCode, granted, false));
            return true;
        };
    }

    private String permissionAnswer() {
        List<String> denied = m_answers.deniedAppPermissions();
        return denied.isEmpty() ? ALL_GRANTED : "DENIED:" + String.join(",", denied);
    }
}
