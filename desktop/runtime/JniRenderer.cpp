// The JNI entries of the desktop app: the static natives of
// org.playroom.host.desktop.app.PlayroomRenderer (the render loop's calls into the runtime and
// the script's scene queries) and of org.playroom.host.desktop.app.DesktopMoviePlayer (the
// host's video player behind MoviePlayerProxy). All are called on the render thread.
#include "app/AppNativeInit.h"
#include "desktop/native/MediaLibrary.h"
#include "desktop/runtime/DesktopRuntime.h"
#include "desktop/runtime/MediaLoader.h"
#include "desktop/runtime/SceneQueries.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLSurface.h"
#include "engine/scene/Node.h"
#include "host/ZelGameProperty.h"
#include "host/detail/HostText.h"

#include <jni.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using desktop::DesktopRuntime;

namespace {

// A null Java reference becomes an empty string, so the entries below can pass their arguments on
// unchecked; in return, native code cannot tell null from "".
std::string text(JNIEnv* env, jstring string) {
    return string ? hostdetail::readHostString(env, string) : std::string();
}

// The success flag is required by newHostString but dropped here, so a caller has only the
// returned reference to go by. The value is handed over as a C string without a length, so a text
// with an embedded NUL byte ends there.
jstring javaText(JNIEnv* env, const std::string& value) {
    bool ok = false;
    return hostdetail::newHostString(env, value.c_str(), ok);
}

// Builds a String[] in the order of the vector. An empty vector gives an array of length 0; null
// comes back only when the class lookup or the allocation fails, and then a Java exception is
// already pending, so no further JNI work may be done before returning.
jobjectArray javaTexts(JNIEnv* env, const std::vector<std::string>& values) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass)
        return nullptr;
    jobjectArray array =
        env->NewObjectArray(static_cast<jsize>(values.size()), stringClass, nullptr);
    // The class is needed only to create the array, so its local reference goes at once, before
    // the check that may return early.
    env->DeleteLocalRef(stringClass);
    if (!array)
        return nullptr;
    for (size_t i = 0; i < values.size(); ++i) {
        jstring value = javaText(env, values[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), value);
        // The array now holds the element itself. Without this, each pass would leave one more
        // local reference until the native method returns, and a long list could fill the VM's
        // local reference table.
        env->DeleteLocalRef(value);
    }
    return array;
}

// Copies the floats into a new Java array, whose length is that of the vector. When the allocation
// fails the copy is skipped and null is returned, with the VM's OutOfMemoryError pending.
jfloatArray javaFloats(JNIEnv* env, const std::vector<float>& values) {
    jfloatArray array = env->NewFloatArray(static_cast<jsize>(values.size()));
    if (array)
        env->SetFloatArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
    return array;
}

// Cuts the text at each separator and drops empty parts, so doubled or trailing separators do no
// harm: "a\n\nb\n" split at '\n' gives {"a", "b"}, and an empty text gives no parts at all. Parts
// therefore cannot be matched by position to a list that may hold empty entries.
std::vector<std::string> split(const std::string& joined, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(joined);
    std::string part;
    while (std::getline(stream, part, separator))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// The scenes name videos and packages as resource paths, as on a phone: a relative path is
// looked up in the engine's resource search order; an absolute one, or one found nowhere
// (its open then fails and reports the error), is used as it is.
std::string resourcePath(const std::string& path) {
    // An empty path, which is also what a null Java string has become by now, skips the search and
    // reaches the player's open call unchanged.
    if (path.empty() || engine::FileUtils::isAbsolutePath(path))
        return path;
    const std::string found = engine::FileUtils::getInstance().fullPathForFilename(path);
    return found.empty() ? path : found;
}

// Looked up again for each call, never kept, because the runtime starts and ends the player
// separately. The result may be null: the entries below test it and then do nothing or return
// false.
desktop::MediaPlayer* player() {
    return DesktopRuntime::instance().moviePlayer();
}

} // namespace

extern "C" {

// --- PlayroomRenderer ------------------------------------------------------------------------

JNIEXPORT jint JNICALL Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeCreateSurface(
    JNIEnv* env, jclass, jboolean headless, jint width, jint height, jstring title,
    jstring resources, jfloat dpi, jstring language) {
    // Gathers the arguments into one request, so that the runtime sees plain C++ types and no JNI
    // references. The result goes back as a bare number, so Java must read it with the same
    // numbering createSurface uses.
    desktop::SurfaceRequest request;
    request.headless = headless;
    request.width = width;
    request.height = height;
    request.title = text(env, title);
    // The directories arrive as one string with a newline between them: "/a\n/b" gives two entries
    // in that order. A directory whose own name contains a newline cannot be passed this way.
    request.resourceDirs = split(text(env, resources), '\n');
    request.dpi = dpi;
    request.locale = text(env, language);
    return static_cast<jint>(DesktopRuntime::instance().createSurface(request));
}

JNIEXPORT jintArray JNICALL
Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeSurfaceSize(JNIEnv* env, jclass) {
    // Width first, then height; Java reads them by position.
    const jint size[2] = {DesktopRuntime::instance().width(), DesktopRuntime::instance().height()};
    jintArray array = env->NewIntArray(2);
    if (array)
        env->SetIntArrayRegion(array, 0, 2, size);
    return array;
}

// The renderer's native-init entry (width, height, environment document): the app's own
// (appNativeInit, the path a phone runs), or the desktop test app when the host asked for it
// before the first call.
JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeInit(
    JNIEnv* env, jclass, jint width, jint height, jstring environment) {
    DesktopRuntime& runtime = DesktopRuntime::instance();
    // Held in a local for the whole call, because appNativeInit gets a pointer into it; a
    // temporary made inside a separate statement would leave that pointer dangling.
    const std::string document = text(env, environment);
    if (runtime.testSceneRequested())
        runtime.startTestApp(width, height, document);
    else
        appNativeInit(width, height, document.c_str());
    // Runs after either way of starting, and on every nativeInit, not just the first, so the
    // runtime hears of the start only once the chosen start call has returned.
    runtime.applicationStarted();
}

// Before the first nativeInit: where the engine writes (FileUtils::getWritablePath).
JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeSetWritablePath(
    JNIEnv* env, jclass, jstring directory) {
    engine::FileUtils::getInstance().setWritablePath(text(env, directory));
}

// Which native lines the console shows (the app's --log): `minimum`, or a listed tag's own
// priority; the log file and sinks still get every line.
JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeSetLogFilter(
    JNIEnv* env, jclass, jint minimum, jobjectArray tags, jintArray priorities) {
    std::map<std::string, engine::LogPriority> perTag;
    // The two arrays are parallel: entry i of one belongs to entry i of the other. With unequal
    // lengths the surplus is ignored, so three tags and two priorities give two pairs. Both arrays
    // must be present, as their lengths are read without a null test.
    const jsize count = std::min(env->GetArrayLength(tags), env->GetArrayLength(priorities));
    std::vector<jint> levels(static_cast<size_t>(count));
    // All priorities are copied in one call, so the loop needs the VM only for the tags.
    env->GetIntArrayRegion(priorities, 0, count, levels.data());
    for (jsize i = 0; i < count; ++i) {
        auto tag = static_cast<jstring>(env->GetObjectArrayElement(tags, i));
        // A tag listed twice keeps its last priority. The numbers are cast as they are, so Java
        // has to send LogPriority's own values, here and for the minimum.
        perTag[text(env, tag)] = static_cast<engine::LogPriority>(levels[static_cast<size_t>(i)]);
        env->DeleteLocalRef(tag);
    }
    engine::setLogConsoleFilter(static_cast<engine::LogPriority>(minimum), std::move(perTag));
}

// What the app runs on, for --version: the GL renderer (of a small headless surface made for
// the question) and the media libraries, one "name version" line each.
JNIEXPORT jstring JNICALL
Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeVersions(JNIEnv* env, jclass) {
    std::string lines;
    // glGetString needs a current GL context, which this small surface is made to supply. The
    // surface lives until the end of the if statement, and both strings are copied into the result
    // before then, since they belong to the GL driver. Either may be null, which is shown as "?".
    if (std::unique_ptr<engine::GLSurface> surface = engine::createHeadlessSurface(16, 16)) {
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        lines += std::string("GL renderer ") + (renderer ? renderer : "?") + "\nGL " +
                 (version ? version : "?") + "\n";
    } else {
        lines += "GL none (no headless EGL surface)\n";
    }
    // Without the media libraries their lines are simply left out, whereas a missing GL surface
    // gets a line of its own.
    if (desktop::MediaLibrary* media = desktop::mediaLibrary())
        lines += media->versions() + "\n";
    // NewStringUTF expects modified UTF-8, which agrees with ordinary UTF-8 for plain ASCII but
    // not for characters beyond the basic plane.
    return env->NewStringUTF(lines.c_str());
}

// Before the first nativeInit: the desktop test app instead of the app's own.
JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeUseTestScene(
    JNIEnv*, jclass, jboolean testScene) {
    DesktopRuntime::instance().useTestScene(testScene);
}

JNIEXPORT jint JNICALL
Java_org_playroom_host_desktop_app_PlayroomRenderer_nativePumpEvents(JNIEnv*, jclass) {
    return DesktopRuntime::instance().pumpEvents();
}

JNIEXPORT jboolean JNICALL Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeFrame(JNIEnv*,
                                                                                           jclass) {
    return DesktopRuntime::instance().frame() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL
Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeEnterBackground(JNIEnv*, jclass) {
    DesktopRuntime::instance().enterBackground();
}

JNIEXPORT void JNICALL
Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeEnterForeground(JNIEnv*, jclass) {
    DesktopRuntime::instance().enterForeground();
}

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeTouch(
    JNIEnv*, jclass, jint phase, jint id, jfloat x, jfloat y) {
    // Checked before the cast, so that a number outside 0 to 3 is dropped here and never reaches
    // the runtime as a TouchPhase without a meaning.
    if (phase < 0 || phase > 3)
        return;
    DesktopRuntime::instance().touch(static_cast<desktop::TouchPhase>(phase), id, x, y);
}

JNIEXPORT jboolean JNICALL
Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeBackKey(JNIEnv*, jclass) {
    return DesktopRuntime::instance().backKey();
}

JNIEXPORT jdouble JNICALL
Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeClockNow(JNIEnv*, jclass) {
    return DesktopRuntime::instance().clockNow();
}

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeRequestShot(
    JNIEnv* env, jclass, jstring path) {
    // Nothing about the outcome is returned here; Java reads it separately through
    // nativeShotResult.
    DesktopRuntime::instance().requestShot(text(env, path));
}

JNIEXPORT jint JNICALL
Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeShotResult(JNIEnv*, jclass) {
    return DesktopRuntime::instance().shotResult();
}

JNIEXPORT jstring JNICALL
Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeRunningSceneClass(JNIEnv* env, jclass) {
    return javaText(env, desktop::runningSceneClass());
}

// {centre x, centre y, x, y, width, height} of the node's visible part in design points, or
// null when no visible node has that name.
JNIEXPORT jfloatArray JNICALL Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeFindNode(
    JNIEnv* env, jclass, jstring name) {
    // The node pointer is used only within this call and never handed to Java, so a node that goes
    // away later leaves nothing behind; a script has to ask again by name.
    engine::Node* node = desktop::findNode(text(env, name));
    engine::Rect rect;
    if (!node || !desktop::visibleRect(node, rect))
        return nullptr;
    // The order is fixed, as Java reads by position. A visible part at (100, 50) of size 200 × 80
    // gives {200, 90, 100, 50, 200, 80}.
    return javaFloats(env, {rect.getMidX(), rect.getMidY(), rect.origin.x, rect.origin.y,
                            rect.size.width, rect.size.height});
}

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeShowDialog(
    JNIEnv* env, jclass, jint sequence, jstring title, jstring message, jobjectArray buttons) {
    desktop::HostOverlay* overlay = DesktopRuntime::instance().overlay();
    if (!overlay)
        return;
    std::vector<std::string> texts;
    // A null array counts as no buttons, and the dialog is still shown.
    const jsize count = buttons ? env->GetArrayLength(buttons) : 0;
    // A null caption is still added, as an empty one, so that each button keeps the index it has
    // in the Java array. The answer and the button centre are later reported and asked for by that
    // index.
    for (jsize i = 0; i < count; ++i) {
        auto button = static_cast<jstring>(env->GetObjectArrayElement(buttons, i));
        texts.push_back(text(env, button));
        env->DeleteLocalRef(button);
    }
    overlay->showDialog(sequence, text(env, title), text(env, message), texts);
}

JNIEXPORT void JNICALL
Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeHideDialog(JNIEnv*, jclass) {
    if (desktop::HostOverlay* overlay = DesktopRuntime::instance().overlay())
        overlay->hideDialog();
}

JNIEXPORT jint JNICALL
Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeDialogSequence(JNIEnv*, jclass) {
    desktop::HostOverlay* overlay = DesktopRuntime::instance().overlay();
    // The value -1 is also what an overlay holds before its first dialog, and hasDialog() counts
    // only numbers from 0 up as a dialog, so the sequences Java hands out must not be negative.
    return overlay ? overlay->dialogSequence() : -1;
}

// {sequence, button} of a dialog answered by touch since the last call, or null.
JNIEXPORT jintArray JNICALL
Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeTakeDialogAnswer(JNIEnv* env, jclass) {
    desktop::HostOverlay* overlay = DesktopRuntime::instance().overlay();
    // Plain ints, because takeAnswer fills int references; they are copied to jint below for the
    // Java array.
    int answer[2] = {-1, -1};
    // Taking the answer also clears it from the overlay, so Java gets each one once and must pass
    // it on. A touch on button 1 of dialog 7 arrives as {7, 1}.
    if (!overlay || !overlay->takeAnswer(answer[0], answer[1]))
        return nullptr;
    jintArray array = env->NewIntArray(2);
    if (array) {
        const jint values[2] = {answer[0], answer[1]};
        env->SetIntArrayRegion(array, 0, 2, values);
    }
    return array;
}

// The centre of button `index` of the dialog on show, in design points, or null.
JNIEXPORT jfloatArray JNICALL
Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeDialogButton(JNIEnv* env, jclass,
                                                                       jint index) {
    desktop::HostOverlay* overlay = DesktopRuntime::instance().overlay();
    engine::Vec2 centre;
    // Null stands both for a missing overlay and for a button that buttonCentre does not find, so
    // Java has one case to test.
    if (!overlay || !overlay->buttonCentre(index, centre))
        return nullptr;
    return javaFloats(env, {centre.x, centre.y});
}

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeShowToast(
    JNIEnv* env, jclass, jstring message, jdouble seconds) {
    if (desktop::HostOverlay* overlay = DesktopRuntime::instance().overlay())
        overlay->showToast(text(env, message), seconds);
}

JNIEXPORT jobjectArray JNICALL
Java_org_playroom_host_desktop_app_PlayroomRenderer_nativePlayedSounds(JNIEnv* env, jclass) {
    return javaTexts(env, DesktopRuntime::instance().playedSounds());
}

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeShutdown(JNIEnv*,
                                                                                          jclass) {
    DesktopRuntime::instance().shutdown();
}

// --- DesktopMoviePlayer ----------------------------------------------------------------------

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_DesktopMoviePlayer_nativeStart(JNIEnv*,
                                                                                         jclass) {
    DesktopRuntime::instance().startMoviePlayer();
}

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_DesktopMoviePlayer_nativeEnd(JNIEnv*,
                                                                                       jclass) {
    DesktopRuntime::instance().endMoviePlayer();
}

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_DesktopMoviePlayer_nativeSetViewMode(
    JNIEnv*, jclass, jint mode) {
    if (desktop::MediaPlayer* p = player())
        p->setViewMode(mode);
}

JNIEXPORT jboolean JNICALL Java_org_playroom_host_desktop_app_DesktopMoviePlayer_nativeLoadMovie(
    JNIEnv* env, jclass, jstring path) {
    desktop::MediaPlayer* p = player();
    // The path is resolved and opened only when there is a player. False means either no player or
    // a failed open, and Java cannot tell which from the result.
    return p && p->open(resourcePath(text(env, path)));
}

JNIEXPORT jboolean JNICALL Java_org_playroom_host_desktop_app_DesktopMoviePlayer_nativeLoadMovieNPK(
    JNIEnv* env, jclass, jstring package, jstring video, jstring still) {
    desktop::MediaPlayer* p = player();
    // Only the package goes through the resource search; the video and the still are passed on as
    // given, as names for openFromZip to look up inside the package. As in nativeLoadMovie, false
    // also covers a missing player.
    return p &&
           p->openFromZip(resourcePath(text(env, package)), text(env, video), text(env, still));
}

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_DesktopMoviePlayer_nativePlay(JNIEnv*,
                                                                                        jclass) {
    if (desktop::MediaPlayer* p = player())
        p->play();
}

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_DesktopMoviePlayer_nativePause(JNIEnv*,
                                                                                         jclass) {
    if (desktop::MediaPlayer* p = player())
        p->pause();
}

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_DesktopMoviePlayer_nativeSeek(JNIEnv*,
                                                                                        jclass,
                                                                                        jint ms) {
    if (desktop::MediaPlayer* p = player())
        p->seek(ms);
}

} // extern "C"

// --- properties through the bridge (the script's set-property / expect-property) -------------

extern "C" {

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeSetProperty(
    JNIEnv* env, jclass, jstring key, jstring value) {
    // The copies must outlive the call below, which gets pointers into them. A null value is
    // stored as an empty text.
    const std::string k = text(env, key), v = text(env, value);
    ZelGPSetString(k.c_str(), v.c_str());
}

JNIEXPORT jstring JNICALL Java_org_playroom_host_desktop_app_PlayroomRenderer_nativeGetProperty(
    JNIEnv* env, jclass, jstring key) {
    const std::string k = text(env, key);
    // Receives the property through the pointer passed below; whatever it holds after the call is
    // what Java gets. The key is converted exactly as in nativeSetProperty, so both entries name
    // the same property for the same Java string.
    std::string value;
    ZelGPGetString(k.c_str(), "", &value);
    return javaText(env, value);
}

} // extern "C"
