/*
 * Drives the host's video player and feeds its reports back to one native handler. A command goes
 * from the class's static method to a C function, which makes one host call with the matching Java
 * signature. Reports take the other way: the VM enters a native callback, which reads the current
 * handler from the shared instance and calls it before returning to Java. The handler pointer is
 * the only state here, so commands work without a handler, but one must be set before a report
 * arrives for it to be heard.
 */
#include "host/MoviePlayerProxy.h"

#include "host/detail/HostCall.h"

using hostdetail::HostCall;

namespace {

const HostFacadeBinding kBinding{PLAYROOM_HOST_COMMON_PACKAGE "/MoviePlayerProxy",
                                 "MoviePlayerProxy"};

// Serves the commands without parameters: `name` must be a host static method that takes nothing
// and returns void, because the signature is fixed to "()V".
void noArguments(const char* name) {
    HostCall call(kBinding, name, "()V");
    call.callVoid();
}

} // namespace

extern "C" {

void STATICCALL_MOVIEPLAYERPROXY_startMoviePlayer() {
    noArguments("startMoviePlayer");
}
void STATICCALL_MOVIEPLAYERPROXY_endMoviePlayer() {
    noArguments("endMoviePlayer");
}

void STATICCALL_MOVIEPLAYERPROXY_setViewMode(int mode) {
    HostCall call(kBinding, "setViewMode", "(I)V");
    call.callVoid(static_cast<jint>(mode));
}

void STATICCALL_MOVIEPLAYERPROXY_loadMovie(const char* path) {
    HostCall call(kBinding, "loadMovie", "(Ljava/lang/String;)V");
    jstring jpath = call.string(path);
    call.callVoid(jpath);
}

void STATICCALL_MOVIEPLAYERPROXY_loadMovieNPK(const char* package, const char* videoEntry,
                                              const char* stillEntry) {
    // All three parameters have the same Java type, so swapping two of them would still find the
    // method; the order package, video entry, still entry has to be kept by hand.
    HostCall call(kBinding, "loadMovieNPK",
                  "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    jstring jpackage = call.string(package);
    jstring jvideo = call.string(videoEntry);
    jstring jstill = call.string(stillEntry);
    call.callVoid(jpackage, jvideo, jstill);
}

void STATICCALL_MOVIEPLAYERPROXY_play() {
    noArguments("play");
}
void STATICCALL_MOVIEPLAYERPROXY_pause() {
    noArguments("pause");
}

void STATICCALL_MOVIEPLAYERPROXY_seek(int position) {
    HostCall call(kBinding, "seek", "(I)V");
    call.callVoid(static_cast<jint>(position));
}

} // extern "C"

// Stays null until the first sharedInstance() call. That check takes no lock, so the first use
// must not happen on two threads at once.
MoviePlayerProxy* MoviePlayerProxy::gs_moviePlayer = nullptr;

MoviePlayerProxy* MoviePlayerProxy::sharedInstance() {
    // Never destroyed: handlers unregister from it in their destructors, also during exit.
    if (!gs_moviePlayer)
        gs_moviePlayer = new MoviePlayerProxy();
    return gs_moviePlayer;
}

// The comparison protects a successor: if scene A registers, scene B then replaces it and A is
// destroyed afterwards, getHandler() returns B, which differs from A, and B stays registered.
MoviePlayerProxyHandler::~MoviePlayerProxyHandler() {
    MoviePlayerProxy* player = MoviePlayerProxy::sharedInstance();
    if (player->getHandler() == this)
        player->setHandler(nullptr);
}

void MoviePlayerProxy::startMoviePlayer() {
    STATICCALL_MOVIEPLAYERPROXY_startMoviePlayer();
}
void MoviePlayerProxy::endMoviePlayer() {
    STATICCALL_MOVIEPLAYERPROXY_endMoviePlayer();
}
void MoviePlayerProxy::setViewMode(int mode) {
    STATICCALL_MOVIEPLAYERPROXY_setViewMode(mode);
}
void MoviePlayerProxy::loadMovie(const char* path) {
    STATICCALL_MOVIEPLAYERPROXY_loadMovie(path);
}
void MoviePlayerProxy::loadMovieNPK(const char* package, const char* videoEntry,
                                    const char* stillEntry) {
    STATICCALL_MOVIEPLAYERPROXY_loadMovieNPK(package, videoEntry, stillEntry);
}
void MoviePlayerProxy::play() {
    STATICCALL_MOVIEPLAYERPROXY_play();
}
void MoviePlayerProxy::pause() {
    STATICCALL_MOVIEPLAYERPROXY_pause();
}
void MoviePlayerProxy::seek(int position) {
    STATICCALL_MOVIEPLAYERPROXY_seek(position);
}

// Host callbacks: static native methods of org.playroom.host.common.MoviePlayerProxy.

extern "C" JNIEXPORT void JNICALL
Java_org_playroom_host_common_MoviePlayerProxy_nativeNotifyOnPrepareComplete(JNIEnv*, jclass,
                                                                             jboolean prepared,
                                                                             jint position,
                                                                             jint duration) {
    // The handler is looked up anew for each report, so a change made between two reports takes
    // effect at the next one.
    if (MoviePlayerProxyHandler* handler = MoviePlayerProxy::sharedInstance()->getHandler())
        handler->onMoviePlayerPrepared(prepared != JNI_FALSE, position, duration);
}

extern "C" JNIEXPORT void JNICALL
Java_org_playroom_host_common_MoviePlayerProxy_nativeNotifyOnPlayingInfo(JNIEnv*, jclass,
                                                                         jboolean playing,
                                                                         jint position,
                                                                         jint duration) {
    if (MoviePlayerProxyHandler* handler = MoviePlayerProxy::sharedInstance()->getHandler())
        handler->onMoviePlayerPlayingInfo(playing != JNI_FALSE, position, duration);
}

extern "C" JNIEXPORT void JNICALL
Java_org_playroom_host_common_MoviePlayerProxy_nativeNotifyOnMoviePlayerComplete(JNIEnv*, jclass) {
    if (MoviePlayerProxyHandler* handler = MoviePlayerProxy::sharedInstance()->getHandler())
        handler->onMoviePlayerComplete();
}

extern "C" JNIEXPORT void JNICALL
Java_org_playroom_host_common_MoviePlayerProxy_nativeNotifyOnMoviePlayerError(JNIEnv*, jclass) {
    if (MoviePlayerProxyHandler* handler = MoviePlayerProxy::sharedInstance()->getHandler())
        handler->onMoviePlayerError();
}

extern "C" JNIEXPORT void JNICALL
Java_org_playroom_host_common_MoviePlayerProxy_nativeNotifyOnScreenShotReceived(JNIEnv* env, jclass,
                                                                                jbyteArray bytes) {
    // Checked before the array is touched, so no picture data is fetched when nobody would receive
    // it.
    MoviePlayerProxyHandler* handler = MoviePlayerProxy::sharedInstance()->getHandler();
    if (!handler)
        return;
    // A null array is still reported, as a null pointer with length 0, so handlers must check
    // before reading the bytes.
    if (!bytes) {
        handler->onScreenShotReceived(nullptr, 0);
        return;
    }
    const jsize length = env->GetArrayLength(bytes);
    jbyte* elements = env->GetByteArrayElements(bytes, nullptr);
    // The VM returns null here when it can't provide the elements, leaving a Java exception
    // pending. It is cleared so that it isn't thrown in the host once this callback returns, and
    // the handler gets no report.
    if (!elements) {
        env->ExceptionClear();
        return;
    }
    handler->onScreenShotReceived(reinterpret_cast<const unsigned char*>(elements), length);
    // Must follow the handler call, since the pointer is invalid from here on. Mode 0 also frees
    // the buffer if the VM had made a copy.
    env->ReleaseByteArrayElements(bytes, elements, 0);
}
