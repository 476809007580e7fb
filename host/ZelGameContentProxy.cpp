/*
 * Turns content operations into calls of static Java methods and routes the host's download
 * reports back to native handlers. The static methods forward to the ZelGCP functions, which build
 * a HostCall from a method name and JNI signature, convert any texts to Java strings and, where a
 * result is expected, pass the fallback for a failed bridge. Two tables in the shared instance tie
 * the directions together: m_tags maps an address to a tag, m_handlers pairs tags with receivers.
 * A report goes from address to tag to handlers, so a handler must be registered under that tag
 * before the report arrives.
 */
#include "host/ZelGameContentProxy.h"

#include "host/detail/HostCall.h"

#include <algorithm>

using hostdetail::HostCall;

namespace {

const HostFacadeBinding kBinding{PLAYROOM_HOST_PACKAGE "/ZelGameContentProxy",
                                 "ZelGameContentProxy"};

// A host method taking one address and returning a boolean.
bool urlQuery(const char* name, const char* url) {
    // The signature must match the Java method exactly: one String in, a boolean (Z) out. A method
    // with any other shape cannot be called through this helper.
    HostCall call(kBinding, name, "(Ljava/lang/String;)Z");
    jstring jurl = call.string(url);
    return call.callBool(false, jurl);
}

} // namespace

extern "C" {

bool ZelGCPDownload(const char* url, const char* checksum, bool flag) {
    HostCall call(kBinding, "download", "(Ljava/lang/String;Ljava/lang/String;Z)Z");
    jstring jurl = call.string(url);
    jstring jchecksum = call.string(checksum);
    return call.callBool(false, jurl, jchecksum, static_cast<jboolean>(flag));
}

void ZelGCPSetExpectedSize(const char* url, int64_t bytes) {
    HostCall call(kBinding, "setExpectedSize", "(Ljava/lang/String;J)V");
    jstring jurl = call.string(url);
    call.callVoid(jurl, static_cast<jlong>(bytes));
}

bool ZelGCPCancelDownload(const char* url) {
    return urlQuery("cancelDownload", url);
}

bool ZelGCPDeleteFile(const char* url) {
    return urlQuery("deleteFile", url);
}

int ZelGCPGetDownloadedSize(const char* url) {
    // The host offers this method under its historical, misspelt name.
    HostCall call(kBinding, "getDonwloadedSize", "(Ljava/lang/String;)I");
    jstring jurl = call.string(url);
    return call.callInt(0, jurl);
}

// `result` must not be null, since it is written without a check; a failed call overwrites it with
// "".
void ZelGCPGetFilePathFromUrl(const char* url, std::string* result) {
    HostCall call(kBinding, "getFilePathFromUrl", "(Ljava/lang/String;)Ljava/lang/String;");
    jstring jurl = call.string(url);
    *result = call.callString("", jurl);
}

uint64_t ZelGCPGetFreeSpace() {
    HostCall call(kBinding, "getFreeSpace", "()J");
    const long long bytes = call.callLong(0);
    // Without the test, an answer of -1 would convert to 18446744073709551615 and look like
    // unlimited space.
    return bytes > 0 ? static_cast<uint64_t>(bytes) : 0; // a negative answer means nothing free
}

int ZelGCPGetContentSize(const char* url) {
    HostCall call(kBinding, "getContentSize", "(Ljava/lang/String;)I");
    jstring jurl = call.string(url);
    return call.callInt(0, jurl);
}

void ZelGCPSetHandlerCallbackFrequency(int frequency) {
    HostCall call(kBinding, "setHandlerCallbackFrequency", "(I)V");
    call.callVoid(static_cast<jint>(frequency));
}

bool ZelGCPCheckFreeSpace(uint64_t bytes) {
    HostCall call(kBinding, "checkFreeSpace", "(J)Z");
    // Java's long is signed, so amounts up to 2^63 - 1 arrive unchanged.
    return call.callBool(false, static_cast<jlong>(bytes));
}

} // extern "C"

ZelGameContentProxy* ZelGameContentProxy::sharedInstance() {
    // Never destroyed: a host callback may still arrive while the process exits.
    static ZelGameContentProxy* const s_instance = new ZelGameContentProxy();
    return s_instance;
}

bool ZelGameContentProxy::download(const char* url, const char* checksum, bool flag, int tag) {
    // The tag is stored before the host is asked, so a report delivered during the call already
    // finds its handlers. Starting the same address again under another tag redirects its later
    // reports.
    if (url)
        sharedInstance()->setTagForUrl(url, tag);
    return ZelGCPDownload(url, checksum, flag);
}

void ZelGameContentProxy::setExpectedSize(const char* url, int64_t bytes) {
    ZelGCPSetExpectedSize(url, bytes);
}

bool ZelGameContentProxy::cancelDownload(const char* url) {
    return ZelGCPCancelDownload(url);
}

bool ZelGameContentProxy::cancelAllDownloads(int tag) {
    // The addresses are copied out before the first cancel, because a report arriving during
    // cancelDownload can erase entries of m_tags and would invalidate a walk over the map. With
    // a:1, b:2, c:1 and tag 1, a and c are cancelled.
    std::vector<std::string> urls; // the map is ordered, so these come in ascending order
    for (const auto& [url, urlTag] : sharedInstance()->m_tags)
        if (urlTag == tag)
            urls.push_back(url);
    for (const std::string& url : urls)
        cancelDownload(url.c_str());
    // Individual cancel results are not combined: the answer is true even when a cancel returned
    // false or no address matched.
    return true;
}

bool ZelGameContentProxy::deleteFile(const char* url) {
    return ZelGCPDeleteFile(url);
}
int ZelGameContentProxy::getDownloadedSize(const char* url) {
    return ZelGCPGetDownloadedSize(url);
}
std::string ZelGameContentProxy::getFilePathFromUrl(const char* url) {
    std::string result;
    ZelGCPGetFilePathFromUrl(url, &result);
    return result;
}
uint64_t ZelGameContentProxy::getFreeSpace() {
    return ZelGCPGetFreeSpace();
}
int ZelGameContentProxy::getContentSize(const char* url) {
    return ZelGCPGetContentSize(url);
}
void ZelGameContentProxy::setHandlerCallbackFrequency(int frequency) {
    ZelGCPSetHandlerCallbackFrequency(frequency);
}
bool ZelGameContentProxy::checkFreeSpace(uint64_t bytes) {
    return ZelGCPCheckFreeSpace(bytes);
}

void ZelGameContentProxy::addHandler(ZelGameContentProxyHandler* handler, int tag) {
    // Tag and handler together form the identity, so one handler may be listed under several tags.
    const std::pair<int, ZelGameContentProxyHandler*> pair{tag, handler};
    if (std::find(m_handlers.begin(), m_handlers.end(), pair) == m_handlers.end())
        m_handlers.push_back(pair);
}

ZelGameContentProxyHandler::~ZelGameContentProxyHandler() {
    // The shared instance is never destroyed, so this also works for handlers destroyed during
    // process exit.
    ZelGameContentProxy::sharedInstance()->removeHandlerFromAllTags(this);
}

void ZelGameContentProxy::removeHandlerFromAllTags(ZelGameContentProxyHandler* handler) {
    m_handlers.erase(std::remove_if(m_handlers.begin(), m_handlers.end(),
                                    [handler](const auto& pair) { return pair.second == handler; }),
                     m_handlers.end());
}

void ZelGameContentProxy::removeHandler(ZelGameContentProxyHandler* handler, int tag) {
    const std::pair<int, ZelGameContentProxyHandler*> pair{tag, handler};
    m_handlers.erase(std::remove(m_handlers.begin(), m_handlers.end(), pair), m_handlers.end());
}

// A null or unrecorded address gives 0, the same value as a recorded tag 0, so handlers registered
// under 0 also receive reports for addresses without a tag.
int ZelGameContentProxy::getTagFromUrl(const char* url) const {
    if (!url)
        return 0;
    const auto found = m_tags.find(url);
    return found == m_tags.end() ? 0 : found->second;
}

void ZelGameContentProxy::removeTagFromUrl(const char* url) {
    if (url)
        m_tags.erase(url);
}

void ZelGameContentProxy::setTagForUrl(const char* url, int tag) {
    if (url)
        m_tags[url] = tag;
}

void ZelGameContentProxy::onDownloadState(const char* url, uint64_t a, uint64_t b, int state) {
    // The tag is read before it can be forgotten below, or the final report would be routed to tag
    // 0. Forgetting it before the handlers run lets a handler restart the same address without its
    // new tag being erased afterwards.
    const int tag = getTagFromUrl(url);
    if (state == ZelGameContentProxyHandler::DownloadFinished ||
        state == ZelGameContentProxyHandler::DownloadNoPackage ||
        state == ZelGameContentProxyHandler::DownloadNetworkFailure)
        removeTagFromUrl(url);
    // Walked by position and re-read after each call: a handler may add or remove pairs. When
    // the pair at the current position is gone after the call (the handler removed itself or
    // an earlier pair), the same position now holds the next pair, so the walk stays there
    // instead of skipping that pair's report.
    for (size_t i = 0; i < m_handlers.size();) {
        // Copied rather than referenced, because a handler that adds a pair can make the vector
        // reallocate.
        const std::pair<int, ZelGameContentProxyHandler*> pair = m_handlers[i];
        if (pair.first == tag)
            pair.second->onZelGameContentProxyDownloadState(
                url, a, b, static_cast<ZelGameContentProxyHandler::DownloadState>(state));
        // With [A, B, C] at position 1, B removing itself leaves [A, C]; position 1 now holds C,
        // so i stays and C is served next. A pair appended during the walk is reached too, and
        // gets this report if its tag matches.
        if (i < m_handlers.size() && m_handlers[i] == pair)
            ++i;
    }
}

// onZelGameContentProxyDownloadState(String address, long a, long b, int state)
extern "C" JNIEXPORT void JNICALL
Java_org_playroom_host_ZelGameContentProxy_onZelGameContentProxyDownloadState(JNIEnv* env, jclass,
                                                                              jstring url, jlong a,
                                                                              jlong b, jint state) {
    // The text belongs to this local, so handlers that need the address after the callback must
    // copy it.
    const hostdetail::HostStringArg address(env, url);
    ZelGameContentProxy::sharedInstance()->onDownloadState(
        address.c_str(), static_cast<uint64_t>(a), static_cast<uint64_t>(b), state);
}
