// The bridge tests' Java VM and the ScriptedBackend inside it.
//
// startHostTestJvm() creates one VM per test process through the invocation API, with the
// class path the test target was built with (PLAYROOM_TEST_CLASSPATH: the host jar and the
// test jar, or a deliberately incomplete host for the lookup-failure tests) and -Xcheck:jni.
// It then loads "playroom" from Java (System.loadLibrary): the test executable carries the
// bridge as a built-in library (it exports JNI_OnLoad_playroom and every callback under its
// JNI name), so the VM calls JNI_OnLoad exactly as it would for libplayroom.so and binds each
// native callback through its own name lookup, not through RegisterNatives.
//
// Everything the VM prints (its -Xcheck:jni warnings among it) is captured; tests assert that
// an operation left no warning. All helpers keep their own local references in a local frame,
// check and clear exceptions, and may be called from any thread that is attached.
#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <vector>

namespace hosttest {

// Creates the VM once (later calls return it) and hands it to the bridge through JNI_OnLoad.
JavaVM* startHostTestJvm();
// Before the VM starts: whether it runs with -Xcheck:jni (on unless a benchmark turns it off).
void setHostTestJvmCheckJni(bool enabled);
// The calling thread's environment (nullptr when the thread is not attached).
JNIEnv* currentEnv();

// Text the VM printed since the last clear (warnings of -Xcheck:jni and the like).
std::string jvmOutput();
void clearJvmOutput();

// Drives org.playroom.host.test.ScriptedBackend.
namespace scripted {
void reset();     // fresh backend: no calls, no answers
void uninstall(); // no backend at all: host classes throw
void answerBool(const char* method, bool value);
void answerInt(const char* method, int value);
void answerLong(const char* method, long long value);
void answerDouble(const char* method, double value);
void answerString(const char* method, const char* value); // nullptr: the host returns null
void answerThrow(const char* method);
// Answers for the calls of `method` whose first argument is the text `firstArgument`; they win
// over the method's own answer (e.g. one property key, one package address).
void answerBoolFor(const char* method, const char* firstArgument, bool value);
void answerIntFor(const char* method, const char* firstArgument, int value);
void answerDoubleFor(const char* method, const char* firstArgument, double value);
void answerStringFor(const char* method, const char* firstArgument, const char* value);
// The same for a method whose first argument is a double (e.g. a moment in seconds).
void answerStringForNumber(const char* method, double firstArgument, const char* value);
// While on, the property methods without a scripted answer behave like a store that starts
// empty: sets keep their value, gets return it or the caller's default. Off after reset().
void keepProperties(bool on);
// While on, getFilePathFromUrl without a scripted answer gives every non-empty address the
// path "/scripted-downloads/<address>", as a host accepting every address. Off after reset().
void answerPathsForAddresses(bool on);
void recordCalls(bool on);
std::vector<std::string> calls(); // "HostClass.method(arg, ...)", oldest first
std::vector<long long> callThreadIds();
bool callThreadAlive(int index);
void clearCalls();
long long currentThreadId(); // the Java id of the calling thread
} // namespace scripted

// Drives org.playroom.host.test.DesktopHarness: a real DesktopBackend, reporting to the
// native library, installed instead of the ScriptedBackend (test binaries whose class path
// holds the desktop services jar and the harness jar). The test thread plays the render thread:
// host callbacks reach native code only inside drain().
namespace desktop {
void install(const std::vector<std::string>& args); // command-line style settings
int drain();                                        // callbacks run; how many
int currentDialog();                                // oldest waiting dialog's sequence, or -1
// The oldest waiting dialog as "title | message | button, button" (nullopt: none waits).
std::optional<std::string> currentDialogText();
bool answerDialog(int sequence, int button, const char* text);
void advanceClock(double seconds);
// The embedded content server: every response body stalls after `bytes` (-1: no stall); a stop
// breaks the running transfers and refuses later connections. False without such a server.
bool pauseServerAfter(long long bytes);
bool stopServer();
std::vector<std::string> serverRequests(); // "GET /path 200", oldest first
void close();                              // no backend installed afterwards
} // namespace desktop

// One argument of a fired callback.
struct CallbackArg {
    enum Kind { Bool, Int, Long, String, Bytes } kind;
    long long number = 0;
    std::optional<std::string> text;                 // String: nullopt is a null Java string
    std::optional<std::vector<unsigned char>> bytes; // Bytes: nullopt is a null array

    static CallbackArg boolean(bool value) { return {Bool, value ? 1 : 0, {}, {}}; }
    static CallbackArg integer(int value) { return {Int, value, {}, {}}; }
    static CallbackArg longInteger(long long value) { return {Long, value, {}, {}}; }
    static CallbackArg string(std::optional<std::string> value) { return {String, 0, value, {}}; }
    static CallbackArg byteArray(std::optional<std::vector<unsigned char>> value) {
        return {Bytes, 0, {}, value};
    }
};

// Calls the static native method `method` (JNI `signature`) of the host class `classPath`
// through JNI on the calling thread, as the host would. fireString returns the callback's
// text (nullopt for a null string). False / nullopt when the call failed.
bool fireVoid(const char* classPath, const char* method, const char* signature,
              const std::vector<CallbackArg>& args);
std::optional<std::string> fireString(const char* classPath, const char* method,
                                      const char* signature, const std::vector<CallbackArg>& args);

} // namespace hosttest
