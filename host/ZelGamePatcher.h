// ZelGamePatcher: the host's configuration patcher. It starts a patch run, hands out the
// configuration text and local paths of patched files, computes MD5 digests of files, shows
// the server's event popups, and passes the patcher's callbacks to one registered handler
// (replaced by each setHandlerImpl; not owned). Host operations return the value noted beside
// them when the bridge fails. Callbacks run on the thread the host calls them on (the render
// thread).
#pragma once

#include <string>

class ZelGamePatcherHandler {
public:
    // Unregisters itself if it is the patcher's handler.
    virtual ~ZelGamePatcherHandler();
    // The candidate configuration; returns the files to fetch. The returned text must stay
    // valid after the call returns (until the next call).
    virtual const char* onZelPatcherCheckToBeUpdatedFile(const char* config) = 0;
    virtual void onZelPatcherEventPopupClosed(bool closed) = 0;
    virtual void onZelPatcherPatchComplete() = 0;
    virtual void onZelPatcherDownloadStatus(float percent) = 0;
    virtual void onZelPatcherFirstTimeAppInstall() = 0;
    virtual void onZelPatcherCheckToBeUpdatedFileUnity(const char* /*config*/) {}
};

class ZelGamePatcher {
public:
    static ZelGamePatcher* sharedInstance();

    static void initPatcher(const char* cmsId, const char* marketId);
    static std::string getListConfig();                   // failure: ""
    static std::string getPatchFilePath(const char* url); // failure: ""
    static std::string calcMD5(const char* path);         // failure: ""
    static void showEvents();
    static bool isPatchFileExist(const char* path);         // failure: false
    static std::string getTextDataFromUrl(const char* url); // failure: ""
    static void setStartWithoutVersionInfo(bool enabled);

    // Replaces the handler (null allowed).
    void setHandlerImpl(ZelGamePatcherHandler* handler) { m_handler = handler; }
    ZelGamePatcherHandler* getHandlerImpl() const { return m_handler; }

    // Forward to the handler when one is set; otherwise nothing ("" for the first).
    std::string onZelPatcherCheckToBeUpdatedFile(const char* config);
    void onZelPatcherEventPopupClosed(bool closed);
    void onZelPatcherPatchComplete();
    void onZelPatcherDownloadStatus(float percent);
    void onZelPatcherFirstTimeAppInstall();
    void onZelPatcherCheckToBeUpdatedFileUnity(const char* config);

    // The percentage onNotiDownloadStatus reports: done / total * 100 in single precision,
    // 100 when total is 0.
    static float downloadPercent(int done, int total);

private:
    ZelGamePatcher() = default;

    ZelGamePatcherHandler* m_handler = nullptr;
};

extern "C" {
void ZelGPTInitPatcher(const char* cmsId, const char* marketId);
void ZelGPTGetListConfig(std::string* result);
void ZelGPTGetPatchFilePath(const char* url, std::string* result);
void ZelGPTCalcMD5(const char* path, std::string* result);
void ZelGPTShowEvents();
bool ZelGPTIsPatchFileExist(const char* path);
void ZelGPTGetTextDataFromUrl(const char* url, std::string* result);
void ZelGPTSetStartWithoutVersionInfo(bool enabled);
}
