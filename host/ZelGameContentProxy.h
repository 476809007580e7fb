// ZelGameContentProxy: the host's download service for content packages, addressed by URL.
//
// The facade records the tag each download was started with and routes the host's one
// callback (download state) to the handlers registered under that tag, so several receivers
// can share the service. States 2, 4 and 5 end a download and forget its tag; after 3 and 6
// the tag stays until the next download of that address. Handlers are not owned; a handler
// that is destroyed leaves the list by itself. Render thread only (handler list and tag map
// are not locked); the host delivers callbacks on the render thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class ZelGameContentProxyHandler {
public:
    enum DownloadState : int {
        DownloadInProgress = 1,     // a = bytes received, b = total bytes; tag kept
        DownloadFinished = 2,       // package on the device; tag forgotten
        DownloadFinishedAgain = 3,  // package on the device; tag kept
        DownloadNoPackage = 4,      // ended without a package; tag forgotten
        DownloadNetworkFailure = 5, // ended by a network failure; tag forgotten
        DownloadFailure = 6,        // ended by another failure; tag kept
    };
    // Leaves every tag it is registered under, so no report reaches a destroyed handler.
    virtual ~ZelGameContentProxyHandler();
    virtual void onZelGameContentProxyDownloadState(const char* url, uint64_t a, uint64_t b,
                                                    DownloadState state) = 0;
};

class ZelGameContentProxy {
public:
    using HandlerList = std::vector<std::pair<int, ZelGameContentProxyHandler*>>;

    static ZelGameContentProxy* sharedInstance();

    // Records `tag` for a non-null address, then asks the host; true when it accepted.
    static bool download(const char* url, const char* checksum, bool flag, int tag);
    // Tells the host the size the next download of `url` must have: a body that runs past it
    // ends that download with state 6 and keeps nothing of it. Host method "setExpectedSize".
    static void setExpectedSize(const char* url, int64_t bytes);
    static bool cancelDownload(const char* url); // failure: false
    // Cancels, in ascending address order, every download recorded under `tag`; true.
    static bool cancelAllDownloads(int tag);
    static bool deleteFile(const char* url);       // failure: false
    static int getDownloadedSize(const char* url); // host method "getDonwloadedSize"; failure: 0
    static std::string getFilePathFromUrl(const char* url); // failure: ""
    static uint64_t getFreeSpace();                         // failure: 0
    static int getContentSize(const char* url);             // failure: 0
    static void setHandlerCallbackFrequency(int frequency);
    static bool checkFreeSpace(uint64_t bytes); // failure: false

    // Appends (tag, handler) unless that pair is already registered.
    void addHandler(ZelGameContentProxyHandler* handler, int tag);
    // Removes every pair equal to (tag, handler).
    void removeHandler(ZelGameContentProxyHandler* handler, int tag);
    // Removes every pair of `handler`, whatever its tag.
    void removeHandlerFromAllTags(ZelGameContentProxyHandler* handler);
    const HandlerList& getHandlerList() const { return m_handlers; }
    int getTagFromUrl(const char* url) const; // 0 when none is recorded
    void removeTagFromUrl(const char* url);
    void setTagForUrl(const char* url, int tag);

    // The host callback's work: route one state report to the handlers of the address's tag.
    void onDownloadState(const char* url, uint64_t a, uint64_t b, int state);

private:
    ZelGameContentProxy() = default;

    HandlerList m_handlers;
    std::map<std::string, int> m_tags;
};

extern "C" {
bool ZelGCPDownload(const char* url, const char* checksum, bool flag);
void ZelGCPSetExpectedSize(const char* url, int64_t bytes);
bool ZelGCPCancelDownload(const char* url);
bool ZelGCPDeleteFile(const char* url);
int ZelGCPGetDownloadedSize(const char* url);
void ZelGCPGetFilePathFromUrl(const char* url, std::string* result);
uint64_t ZelGCPGetFreeSpace();
int ZelGCPGetContentSize(const char* url);
void ZelGCPSetHandlerCallbackFrequency(int frequency);
bool ZelGCPCheckFreeSpace(uint64_t bytes);
}
