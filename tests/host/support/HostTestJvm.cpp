/*
 * Runs one Java VM inside the test process and lets C++ tests script, inspect and drive Java test
 * classes through JNI. The first call that needs the VM creates it and hands it to the bridge;
 * later calls share it, so its options must be settled before then. A typical helper opens a
 * LocalFrame, looks up a static Java method by name and signature, calls it and checks for an
 * exception. The scripted and desktop helpers abort the process when that fails, while fireVoid
 * and fireString report a failed lookup or a Java exception in their result. What the VM prints
 * gathers in one string behind a mutex.
 */
#include "tests/host/support/HostTestJvm.h"

#include "host/detail/HostText.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

// The bridge's entry point, declared here because it is called directly from two places: the
// built-in library hook below, and startHostTestJvm() when System.loadLibrary is not used.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

// The bridge as a library built into this executable: System.loadLibrary("playroom") finds
// this symbol in the process and treats the executable itself as libplayroom.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_playroom(JavaVM* vm, void* reserved) {
    // JNI version constants grow with the version, so a plain comparison is enough: an answer of
    // 1.4 (0x00010004) is below 1.8 (0x00010008) and is raised to it.
    const jint version = JNI_OnLoad(vm, reserved);
    // A built-in library must ask for 1.8 or later; the bridge itself uses 1.4 (checked by
    // the tests on JNI_OnLoad's own answer).
    return version < JNI_VERSION_1_8 ? JNI_VERSION_1_8 : version;
}

namespace hosttest {
namespace {

// Guards g_output, because the VM can print from its own threads while a test reads or clears the
// text.
std::mutex g_outputMutex;
std::string g_output;

// Given to the VM as its "vfprintf" option, so the VM's own messages pass through here, possibly
// on several threads at once. It keeps a copy for jvmOutput() and still prints the message.
jint JNICALL captureVmOutput(FILE* stream, const char* format, va_list args) {
    va_list copy;
    // A va_list can be walked only once: the copy serves vsnprintf, and the original is left for
    // vfprintf below.
    va_copy(copy, args);
    // A message longer than 2047 characters is cut in the captured text, though it is printed in
    // full. The returned length is that of the whole message.
    char buffer[2048];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    {
        std::lock_guard<std::mutex> lock(g_outputMutex);
        g_output += buffer;
    }
    std::vfprintf(stream ? stream : stderr, format, args); // still shown in the test's output
    return length;
}

// Read once, while the VM is being created.
bool g_checkJni = true;

constexpr const char* kScripted = "org/playroom/host/test/ScriptedBackend";

// Does not return, so callers use the class or method ID after it without another check.
void fail(const char* what) {
    std::fprintf(stderr, "host test VM: %s\n", what);
    std::abort();
}

// A local frame for one helper call.
class LocalFrame {
public:
    // currentEnv() starts the VM if need be, so any helper may be the first one called. The frame
    // guarantees room for 32 local references; code that creates an unknown number must release
    // them as it goes.
    LocalFrame() : m_env(currentEnv()) {
        if (!m_env || m_env->PushLocalFrame(32) != 0)
            fail("no environment on this thread, or no room for local references");
    }
    // Frees every local reference made since the constructor and carries none over to the outer
    // frame. Results therefore have to be turned into C++ values before the helper returns.
    ~LocalFrame() { m_env->PopLocalFrame(nullptr); }
    JNIEnv* env() const { return m_env; }

private:
    JNIEnv* m_env;
};

// True when the last Java call threw. Few JNI functions may be called while an exception is
// pending, so this belongs directly after each call that can throw.
bool cleared(JNIEnv* env) {
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionDescribe(); // prints and clears
    return true;
}

// Hands back the class through cls as well, since the static call needs both. That reference
// belongs to the caller's LocalFrame and is good only while the frame lives.
jmethodID scriptedMethod(JNIEnv* env, jclass& cls, const char* name, const char* signature) {
    cls = env->FindClass(kScripted);
    if (!cls || cleared(env))
        fail("ScriptedBackend is not on the class path");
    jmethodID method = env->GetStaticMethodID(cls, name, signature);
    if (!method || cleared(env))
        fail(name);
    return method;
}

// The result is a local reference, so the caller keeps a LocalFrame open for as long as it uses
// the string.
jstring javaString(JNIEnv* env, const char* text) {
    bool ok = true;
    return hostdetail::newHostString(env, text, ok);
}

// The arguments travel through C varargs, where nothing converts them or checks them against the
// signature. Callers must pass the exact JNI type: an int passed for a J parameter would be read
// with the wrong width.
template <typename... Args>
void callScripted(const char* name, const char* signature, Args... args) {
    LocalFrame frame;
    jclass cls;
    jmethodID method = scriptedMethod(frame.env(), cls, name, signature);
    frame.env()->CallStaticVoidMethod(cls, method, args...);
    if (cleared(frame.env()))
        fail(name);
}

// Like callScripted, but puts the scripted method's name in front as the first Java argument, so
// each signature used here starts with a String. answerInt("m", 3) arrives in Java as ("m", 3).
template <typename... Args>
void answer(const char* name, const char* signature, const char* methodName, Args... args) {
    LocalFrame frame;
    jclass cls;
    jmethodID method = scriptedMethod(frame.env(), cls, name, signature);
    frame.env()->CallStaticVoidMethod(cls, method, javaString(frame.env(), methodName), args...);
    if (cleared(frame.env()))
        fail(name);
}

// The texts of a Java String[] (local references released as they are read).
std::vector<std::string> readStrings(JNIEnv* env, jobjectArray array) {
    std::vector<std::string> result;
    const jsize count = env->GetArrayLength(array);
    for (jsize i = 0; i < count; ++i) {
        auto text = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        result.push_back(hostdetail::readHostString(env, text));
        // The frame promises room for 32 references and the array may be longer; releasing each
        // string at once keeps the number in use constant.
        env->DeleteLocalRef(text);
    }
    return result;
}

} // namespace

// Has an effect only before the VM is first started, because the options are fixed at creation.
void setHostTestJvmCheckJni(bool enabled) {
    g_checkJni = enabled;
}

// The static's initializer runs once, even when several threads arrive together, and the others
// wait for it. The VM is never destroyed, so the pointer stays good for the whole process.
JavaVM* startHostTestJvm() {
    static JavaVM* s_vm = [] {
        // The first option points into this string, so it has to live until JNI_CreateJavaVM has
        // returned.
        std::string classPath = std::string("-Djava.class.path=") + PLAYROOM_TEST_CLASSPATH;
        std::vector<JavaVMOption> options = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xss2m"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureVmOutput)},
        };
        if (g_checkJni)
            options.push_back({const_cast<char*>("-Xcheck:jni"), nullptr});
        JavaVMInitArgs init{};
        init.version = JNI_VERSION_1_8;
        init.nOptions = static_cast<jint>(options.size());
        init.options = options.data();
        // An option the VM does not know makes creation fail and is not silently skipped.
        init.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        JNIEnv* env = nullptr;
        // Creation also attaches the calling thread; env belongs to that thread alone.
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &init) != JNI_OK)
            fail("JNI_CreateJavaVM failed");
        // Load the bridge as the host does; the VM calls JNI_OnLoad_playroom -> JNI_OnLoad.
        // The incomplete-host class path of the lookup-failure tests has no ScriptedBackend:
        // there the VM is handed over directly.
        jclass cls = env->FindClass(kScripted);
        // A failed FindClass leaves an exception pending, which must be cleared before JNI_OnLoad
        // makes JNI calls of its own.
        if (!cls || env->ExceptionCheck()) {
            env->ExceptionClear();
            JNI_OnLoad(vm, nullptr);
        } else {
            jmethodID load = env->GetStaticMethodID(cls, "loadLibrary", "()V");
            env->CallStaticVoidMethod(cls, load);
            if (cleared(env))
                fail("System.loadLibrary(\"playroom\") failed");
            // Released by hand because a LocalFrame cannot be used here: its constructor reaches
            // startHostTestJvm() through currentEnv() and would enter this static's initialization
            // a second time.
            env->DeleteLocalRef(cls);
        }
        return vm;
    }();
    return s_vm;
}

// Gives nullptr on a thread that is not attached to the VM and does not attach it. A scripted,
// desktop or fire helper called from such a thread ends in fail() through LocalFrame.
JNIEnv* currentEnv() {
    JavaVM* vm = startHostTestJvm();
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK)
        return nullptr;
    return env;
}

// Returns a copy made under the lock, so the caller can search it while the VM goes on printing.
std::string jvmOutput() {
    std::lock_guard<std::mutex> lock(g_outputMutex);
    return g_output;
}

void clearJvmOutput() {
    std::lock_guard<std::mutex> lock(g_outputMutex);
    g_output.clear();
}

namespace scripted {

void reset() {
    callScripted("reset", "()V");
}
void uninstall() {
    callScripted("uninstall", "()V");
}
void clearCalls() {
    callScripted("clearCalls", "()V");
}

void answerBool(const char* method, bool value) {
    answer("answerBool", "(Ljava/lang/String;Z)V", method, static_cast<jboolean>(value));
}
void answerInt(const char* method, int value) {
    answer("answerInt", "(Ljava/lang/String;I)V", method, static_cast<jint>(value));
}
void answerLong(const char* method, long long value) {
    answer("answerLong", "(Ljava/lang/String;J)V", method, static_cast<jlong>(value));
}
void answerDouble(const char* method, double value) {
    answer("answerDouble", "(Ljava/lang/String;D)V", method, static_cast<jdouble>(value));
}
void answerThrow(const char* method) {
    answer("answerThrow", "(Ljava/lang/String;)V", method);
}
// The argument string is created before answer() opens its own frame, so it needs this outer one.
// References of an outer frame stay usable in the inner frame, and this one is released when the
// function ends.
void answerBoolFor(const char* method, const char* firstArgument, bool value) {
    LocalFrame frame;
    answer("answerBoolFor", "(Ljava/lang/String;Ljava/lang/String;Z)V", method,
           javaString(frame.env(), firstArgument), static_cast<jboolean>(value));
}
void answerIntFor(const char* method, const char* firstArgument, int value) {
    LocalFrame frame;
    answer("answerIntFor", "(Ljava/lang/String;Ljava/lang/String;I)V", method,
           javaString(frame.env(), firstArgument), static_cast<jint>(value));
}
void answerDoubleFor(const char* method, const char* firstArgument, double value) {
    LocalFrame frame;
    answer("answerDoubleFor", "(Ljava/lang/String;Ljava/lang/String;D)V", method,
           javaString(frame.env(), firstArgument), static_cast<jdouble>(value));
}
void answerStringFor(const char* method, const char* firstArgument, const char* value) {
    LocalFrame frame;
    answer("answerStringFor", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", method,
           javaString(frame.env(), firstArgument), javaString(frame.env(), value));
}
void answerStringForNumber(const char* method, double firstArgument, const char* value) {
    LocalFrame frame;
    answer("answerStringForNumber", "(Ljava/lang/String;DLjava/lang/String;)V", method,
           static_cast<jdouble>(firstArgument), javaString(frame.env(), value));
}
void keepProperties(bool on) {
    callScripted("keepProperties", "(Z)V", static_cast<jboolean>(on));
}
void answerPathsForAddresses(bool on) {
    callScripted("answerPathsForAddresses", "(Z)V", static_cast<jboolean>(on));
}
void recordCalls(bool on) {
    callScripted("recordCalls", "(Z)V", static_cast<jboolean>(on));
}

// Creates both strings in its own single frame and makes the call itself, so it needs no second
// frame as the variants that go through answer() do.
void answerString(const char* method, const char* value) {
    LocalFrame frame;
    jclass cls;
    jmethodID m =
        scriptedMethod(frame.env(), cls, "answerString", "(Ljava/lang/String;Ljava/lang/String;)V");
    frame.env()->CallStaticVoidMethod(cls, m, javaString(frame.env(), method),
                                      javaString(frame.env(), value));
    if (cleared(frame.env()))
        fail("answerString");
}

// The calls in the order of the Java array. An empty array gives an empty vector, while null
// counts as a failure and aborts.
std::vector<std::string> calls() {
    LocalFrame frame;
    JNIEnv* env = frame.env();
    jclass cls;
    jmethodID m = scriptedMethod(env, cls, "calls", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(cls, m));
    if (cleared(env) || !array)
        fail("calls");
    return readStrings(env, array);
}

std::vector<long long> callThreadIds() {
    LocalFrame frame;
    JNIEnv* env = frame.env();
    jclass cls;
    jmethodID m = scriptedMethod(env, cls, "callThreadIds", "()[J");
    auto array = static_cast<jlongArray>(env->CallStaticObjectMethod(cls, m));
    if (cleared(env) || !array)
        fail("callThreadIds");
    // Read as jlong first, because GetLongArrayRegion writes that type and it need not be the same
    // type as long long. The region call copies the numbers, so nothing has to be released.
    std::vector<jlong> ids(static_cast<size_t>(env->GetArrayLength(array)));
    env->GetLongArrayRegion(array, 0, static_cast<jsize>(ids.size()), ids.data());
    return std::vector<long long>(ids.begin(), ids.end());
}

// The index is passed on as it is; if Java throws for it, the process aborts.
bool callThreadAlive(int index) {
    LocalFrame frame;
    jclass cls;
    jmethodID m = scriptedMethod(frame.env(), cls, "callThreadAlive", "(I)Z");
    const jboolean alive = frame.env()->CallStaticBooleanMethod(cls, m, static_cast<jint>(index));
    if (cleared(frame.env()))
        fail("callThreadAlive");
    return alive != JNI_FALSE;
}

long long currentThreadId() {
    LocalFrame frame;
    jclass cls;
    jmethodID m = scriptedMethod(frame.env(), cls, "currentThreadId", "()J");
    const jlong id = frame.env()->CallStaticLongMethod(cls, m);
    if (cleared(frame.env()))
        fail("currentThreadId");
    return id;
}

} // namespace scripted

namespace {

// Converts the arguments into jvalues inside the caller's local frame.
bool toJValues(JNIEnv* env, const std::vector<CallbackArg>& args, std::vector<jvalue>& values) {
    for (const CallbackArg& arg : args) {
        // Zeroed first, so a Bytes argument without bytes reaches Java as null; a String argument
        // without text is null too.
        jvalue value{};
        switch (arg.kind) {
        case CallbackArg::Bool:
            // Any number other than 0 counts as true, so 2 also becomes JNI_TRUE.
            value.z = arg.number ? JNI_TRUE : JNI_FALSE;
            break;
        case CallbackArg::Int:
            value.i = static_cast<jint>(arg.number);
            break;
        case CallbackArg::Long:
            value.j = static_cast<jlong>(arg.number);
            break;
        case CallbackArg::String:
            value.l = arg.text ? javaString(env, arg.text->c_str()) : nullptr;
            break;
        case CallbackArg::Bytes:
            // Absent and empty differ: absent bytes stay null, while an empty vector gives an
            // array of length 0.
            if (arg.bytes) {
                jbyteArray array = env->NewByteArray(static_cast<jsize>(arg.bytes->size()));
                if (!array || cleared(env))
                    return false;
                env->SetByteArrayRegion(array, 0, static_cast<jsize>(arg.bytes->size()),
                                        reinterpret_cast<const jbyte*>(arg.bytes->data()));
                value.l = array;
            }
            break;
        }
        values.push_back(value);
    }
    return true;
}

// Reports a missing class or method as nullptr where scriptedMethod would abort, so that fireVoid
// and fireString can turn it into a result the test can check.
jmethodID hostCallback(JNIEnv* env, jclass& cls, const char* classPath, const char* method,
                       const char* signature) {
    cls = env->FindClass(classPath);
    if (!cls || cleared(env))
        return nullptr;
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    if (!id || cleared(env))
        return nullptr;
    return id;
}

} // namespace

namespace desktop {
namespace {

constexpr const char* kHarness = "org/playroom/host/test/DesktopHarness";

// The counterpart of scriptedMethod for the harness class: cls is filled for the caller's frame,
// and a failed lookup aborts.
jmethodID harnessMethod(JNIEnv* env, jclass& cls, const char* name, const char* signature) {
    cls = env->FindClass(kHarness);
    if (!cls || cleared(env))
        fail("DesktopHarness is not on the class path");
    jmethodID method = env->GetStaticMethodID(cls, name, signature);
    if (!method || cleared(env))
        fail(name);
    return method;
}

} // namespace

// Passes the settings as one Java String[] in the given order. An empty list becomes an array of
// length 0, not null.
void install(const std::vector<std::string>& args) {
    LocalFrame frame;
    JNIEnv* env = frame.env();
    jclass stringClass = env->FindClass("java/lang/String");
    auto array = env->NewObjectArray(static_cast<jsize>(args.size()), stringClass, nullptr);
    if (!array || cleared(env))
        fail("no room for the settings");
    for (size_t i = 0; i < args.size(); ++i) {
        jstring element = javaString(env, args[i].c_str());
        env->SetObjectArrayElement(array, static_cast<jsize>(i), element);
        env->DeleteLocalRef(element); // the frame's room stays the same however many there are
    }
    jclass cls;
    jmethodID method = harnessMethod(env, cls, "install", "([Ljava/lang/String;)V");
    env->CallStaticVoidMethod(cls, method, array);
    if (cleared(env))
        fail("DesktopHarness.install");
}

int drain() {
    LocalFrame frame;
    jclass cls;
    jmethodID method = harnessMethod(frame.env(), cls, "drain", "()I");
    const jint ran = frame.env()->CallStaticIntMethod(cls, method);
    if (cleared(frame.env()))
        fail("DesktopHarness.drain");
    return ran;
}

int currentDialog() {
    LocalFrame frame;
    jclass cls;
    jmethodID method = harnessMethod(frame.env(), cls, "currentDialog", "()I");
    const jint sequence = frame.env()->CallStaticIntMethod(cls, method);
    if (cleared(frame.env()))
        fail("DesktopHarness.currentDialog");
    return sequence;
}

// False is Java's own answer, not a sign of a failed call: an exception aborts before the result
// is looked at.
bool answerDialog(int sequence, int button, const char* text) {
    LocalFrame frame;
    jclass cls;
    jmethodID method = harnessMethod(frame.env(), cls, "answerDialog", "(IILjava/lang/String;)Z");
    const jboolean taken = frame.env()->CallStaticBooleanMethod(
        cls, method, static_cast<jint>(sequence), static_cast<jint>(button),
        javaString(frame.env(), text));
    if (cleared(frame.env()))
        fail("DesktopHarness.answerDialog");
    return taken == JNI_TRUE;
}

std::optional<std::string> currentDialogText() {
    LocalFrame frame;
    jclass cls;
    jmethodID method = harnessMethod(frame.env(), cls, "currentDialogText", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(frame.env()->CallStaticObjectMethod(cls, method));
    if (cleared(frame.env()))
        fail("DesktopHarness.currentDialogText");
    // Here null is a valid answer, unlike in serverRequests(), and stays distinct from an empty
    // text. It can be judged only after the exception check, since a call that threw has no usable
    // result.
    if (!text)
        return std::nullopt;
    return hostdetail::readHostString(frame.env(), text);
}

// Passed as a 64-bit J, so counts beyond the range of jint, such as 3000000000, arrive whole.
bool pauseServerAfter(long long bytes) {
    LocalFrame frame;
    jclass cls;
    jmethodID method = harnessMethod(frame.env(), cls, "pauseServerAfter", "(J)Z");
    const jboolean done =
        frame.env()->CallStaticBooleanMethod(cls, method, static_cast<jlong>(bytes));
    if (cleared(frame.env()))
        fail("DesktopHarness.pauseServerAfter");
    return done == JNI_TRUE;
}

bool stopServer() {
    LocalFrame frame;
    jclass cls;
    jmethodID method = harnessMethod(frame.env(), cls, "stopServer", "()Z");
    const jboolean done = frame.env()->CallStaticBooleanMethod(cls, method);
    if (cleared(frame.env()))
        fail("DesktopHarness.stopServer");
    return done == JNI_TRUE;
}

std::vector<std::string> serverRequests() {
    LocalFrame frame;
    JNIEnv* env = frame.env();
    jclass cls;
    jmethodID method = harnessMethod(env, cls, "serverRequests", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(cls, method));
    if (cleared(env) || !array)
        fail("DesktopHarness.serverRequests");
    return readStrings(env, array);
}

void advanceClock(double seconds) {
    LocalFrame frame;
    jclass cls;
    jmethodID method = harnessMethod(frame.env(), cls, "advanceClock", "(D)V");
    frame.env()->CallStaticVoidMethod(cls, method, static_cast<jdouble>(seconds));
    if (cleared(frame.env()))
        fail("DesktopHarness.advanceClock");
}

// Ends only what the Java harness closes; the VM keeps running for later tests.
void close() {
    LocalFrame frame;
    jclass cls;
    jmethodID method = harnessMethod(frame.env(), cls, "close", "()V");
    frame.env()->CallStaticVoidMethod(cls, method);
    if (cleared(frame.env()))
        fail("DesktopHarness.close");
}

} // namespace desktop

// False when the method is not found, an argument cannot be built or the Java method throws; true
// means it ran to its end. The kinds in args must match the signature in order: for "(ZI)V", Bool
// 1 and Int 5 fill values[0].z and values[1].i.
bool fireVoid(const char* classPath, const char* method, const char* signature,
              const std::vector<CallbackArg>& args) {
    LocalFrame frame;
    JNIEnv* env = frame.env();
    jclass cls = nullptr;
    jmethodID id = hostCallback(env, cls, classPath, method, signature);
    std::vector<jvalue> values;
    if (!id || !toJValues(env, args, values))
        return false;
    // The A form takes an array of jvalues, which suits an argument list whose length and types
    // are known only at run time.
    env->CallStaticVoidMethodA(cls, id, values.data());
    return !cleared(env);
}

// Works like fireVoid but reads a String back. An empty optional covers a failed lookup, an
// argument that could not be built, a Java exception and a null result alike, so the caller cannot
// tell them apart.
std::optional<std::string> fireString(const char* classPath, const char* method,
                                      const char* signature, const std::vector<CallbackArg>& args) {
    LocalFrame frame;
    JNIEnv* env = frame.env();
    jclass cls = nullptr;
    jmethodID id = hostCallback(env, cls, classPath, method, signature);
    std::vector<jvalue> values;
    if (!id || !toJValues(env, args, values))
        return std::nullopt;
    auto result = static_cast<jstring>(env->CallStaticObjectMethodA(cls, id, values.data()));
    // The exception check runs first so that a pending exception is cleared even when the result
    // is null.
    if (cleared(env) || !result)
        return std::nullopt;
    return hostdetail::readHostString(env, result);
}

} // namespace hosttest
