// CameraProxy: commands the host's camera (preview placement, start, stop, face switch,
// capture) and photo album (register an image file), and passes the reports to the one
// registered handler (a scene sets itself and clears it when it leaves; not owned). Commands
// return nothing, also when the bridge fails (tag "CameraProxy"). Reports arriving with no
// handler are dropped; their texts are valid only during the call. Render thread.
#pragma once

// Album-registration result codes (also used by the scenes for their own failures).
enum CameraProxyAlbumResult {
    CameraProxyAlbumSaved = 0,
    CameraProxyAlbumAccessDenied = 1,
    CameraProxyAlbumFailed = 2,
};

// The state the host reports while a picture is being taken.
constexpr int kCameraProxyStateCapturing = 5;

class CameraProxyHandler {
public:
    // Unregisters itself if it is the camera's handler.
    virtual ~CameraProxyHandler();
    virtual void onCameraProxyState(int state) = 0;
    virtual void onCameraProxyCaptureComplete(const char* text, bool success,
                                              const char* photoPath) = 0;
    virtual void onCameraProxyRegisterPhotoAlbumComplete(const char* path, int result) = 0;
};

// Placement of the preview, as fractions of the screen; `facing` picks one of the two cameras.
struct CameraProxyInitParam {
    float x = 0.0f; // left edge
    float y = 0.0f; // bottom edge
    float width = 1.0f;
    float height = 1.0f;
    bool facing = true;
};

class CameraProxy {
public:
    static CameraProxy* sharedInstance();

    void setHandler(CameraProxyHandler* handler) { m_handler = handler; }
    CameraProxyHandler* getHandler() const { return m_handler; }

    static void initCamera(const CameraProxyInitParam& param);
    static void startCamera();
    static void endCamera();
    static void switchFace();
    static void capture(const char* path); // a null path is sent as ""
    static void registerToPhotoAlbum(const char* path, const char* albumName);

private:
    CameraProxy() = default;

    CameraProxyHandler* m_handler = nullptr;
};

extern "C" {
void STATICCALL_CameraProxy_initCamera(float x, float y, float width, float height, bool facing);
void STATICCALL_CameraProxy_startCamera();
void STATICCALL_CameraProxy_endCamera();
void STATICCALL_CameraProxy_switchFace();
void STATICCALL_CameraProxy_capture(const char* path);
void STATICCALL_CameraProxy_registerToPhotoAlbum(const char* path, const char* albumName);
}
