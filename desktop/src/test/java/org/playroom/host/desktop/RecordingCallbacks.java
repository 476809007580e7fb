package org.playroom.host.desktop;

import java.util.ArrayList;
import java.util.List;

/**
 * DesktopBackend's reports as a test sees them: each call as a text ("patchComplete()",
 * "downloadState(url, a, b, 2)"), with the thread it arrived on. The native side's answer to
 * checkToBeUpdatedFile is settable.
 */
final class RecordingCallbacks implements DesktopBackendCallbacks {
    private final List<String> m_calls = new ArrayList<>();
    private final List<Thread> m_threads = new ArrayList<>();
    volatile String filesToFetch = "[]";

    synchronized List<String> calls() { return new ArrayList<>(m_calls); }

    synchronized List<Thread> threads() { return new ArrayList<>(m_threads); }

    synchronized boolean heard(String call) { return m_calls.contains(call); }

    synchronized boolean heardPrefix(String prefix) {
        return m_calls.stream().anyMatch(call -> call.startsWith(prefix));
    }

    private synchronized void record(String call) {
        m_calls.add(call);
        m_threads.add(Thread.currentThread());
    }

    @Override
    public void downloadState(String url, long a, long b, int state) {
        record("downloadState(" + url + ", " + a + ", " + b + ", " + state + ")");
    }

    @Override
    public void msgBoxResult(int sequence, int button) {
        record("msgBoxResult(" + sequence + ", " + button + ")");
    }

    @Override
    public void msgInputBoxResult(int sequence, int button, String text) {
        record("msgInputBoxResult(" + sequence + ", " + button + ", " + text + ")");
    }

    @Override
    public String checkToBeUpdatedFile(String config) {
        record("checkToBeUpdatedFile()");
        return filesToFetch;
    }

    @Override
    public void eventPopupClosed(boolean closed) {
        record("eventPopupClosed(" + closed + ")");
    }

    @Override
    public void patchComplete() {
        record("patchComplete()");
    }

    @Override
    public void patchDownloadStatus(int done, int total) {
        record("patchDownloadStatus(" + done + ", " + total + ")");
    }

    @Override
    public void firstTimeAppInstall() {
        record("firstTimeAppInstall()");
    }

    @Override
    public void messageToClient(String name, String data) {
        record("messageToClient(" + name + ", " + data + ")");
    }

    @Override
    public void permissionResult(int requestCode, boolean granted, boolean secondFlag) {
        record("permissionResult(" + requestCode + ", " + granted + ", " + secondFlag + ")");
    }

    @Override
    public void moviePlayerError() {
        record("moviePlayerError()");
    }

    @Override
    public void moviePlayerPrepared(boolean prepared, int position, int duration) {
        record("moviePlayerPrepared(" + prepared + ", " + position + ", " + duration + ")");
    }

    @Override
    public void moviePlayerPlayingInfo(boolean playing, int position, int duration) {
        record("moviePlayerPlayingInfo(" + playing + ", " + position + ", " + duration + ")");
    }

    @Override
    public void moviePlayerComplete() {
        record("moviePlayerComplete()");
    }

    @Override
    public void screenShotReceived(byte[] jpeg) {
        record("screenShotReceived(" + (jpeg != null ? jpeg.length : -1) + ")");
    }

    @Override
    public void cameraState(int state) {
        record("cameraState(" + state + ")");
    }

    @Override
    public void captureComplete(String text, boolean success, String photoPath) {
        record("captureComplete(" + text + ", " + success + ", " + photoPath + ")");
    }

    @Override
    public void photoAlbumComplete(String path, int result) {
        record("photoAlbumComplete(" + path + ", " + result + ")");
    }
}
