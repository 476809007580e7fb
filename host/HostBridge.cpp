/*
 * Gives native code its way into Java: it keeps the process-wide JavaVM pointer, finds the JNIEnv
 * of the calling thread and resolves static Java methods. setHostJavaVM() has to run first; until
 * then getHostEnv() returns null and lookupHostMethod(), which starts with it, returns false. A
 * thread unknown to the VM is attached on its first request and detached by a thread-local guard
 * when it ends. Failures are logged under the caller's tag and reported through the return value.
 */
#include "host/HostBridge.h"

#include "host/HostLog.h"

#include <atomic>

namespace {

// Atomic because any thread may read it, including one that is just ending and runs its guard's
// destructor.
std::atomic<JavaVM*> g_hostJavaVM{nullptr};

// Detaches, at thread exit, a thread that the bridge attached. A native thread that ends while
// still attached leaks its Java thread object (and aborts the process on some VMs).
class AttachedThreadGuard {
public:
    void markAttached(JavaVM* vm) { m_vm = vm; }
    ~AttachedThreadGuard() {
        // m_vm stays null on threads that the bridge did not attach, so those are left alone. The
        // comparison skips the detach when the stored VM has since been cleared or replaced.
        if (m_vm && m_vm == g_hostJavaVM.load())
            m_vm->DetachCurrentThread();
    }

private:
    JavaVM* m_vm = nullptr;
};

thread_local AttachedThreadGuard t_attachedThread;

} // namespace

void setHostJavaVM(JavaVM* vm) {
    g_hostJavaVM.store(vm);
}

JavaVM* getHostJavaVM() {
    return g_hostJavaVM.load();
}

// The result belongs to the calling thread and must not be kept for use on another one.
JNIEnv* getHostEnv(const char* logTag) {
    JavaVM* vm = g_hostJavaVM.load();
    if (!vm) {
        hostLogPrint(HOST_LOG_DEBUG, logTag, "%s", kHostMissingVmMessage);
        return nullptr;
    }
    JNIEnv* env = nullptr;
    // GetEnv only asks and never attaches. After a successful attach below, later calls on the
    // same thread get JNI_OK here and go straight to the return.
    const jint result = vm->GetEnv(reinterpret_cast<void**>(&env), kHostJniVersion);
    if (result == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) < 0) {
            hostLogPrint(HOST_LOG_DEBUG, logTag,
                         "Failed to get the environment using AttachCurrentThread()");
            return nullptr;
        }
        // Marked only after this attach succeeded; marking a thread that Java itself had attached
        // would detach it under its owner.
        t_attachedThread.markAttached(vm);
    } else if (result == JNI_EVERSION) {
        hostLogPrint(HOST_LOG_DEBUG, logTag, "JNI interface version 1.4 not supported");
        hostLogPrint(HOST_LOG_DEBUG, logTag, "Failed to get the environment using GetEnv()");
        return nullptr;
    } else if (result != JNI_OK) {
        hostLogPrint(HOST_LOG_DEBUG, logTag, "Failed to get the environment using GetEnv()");
        return nullptr;
    }
    return env;
}

// Fills ref only on success and leaves it untouched on false. The classRef handed out is a local
// reference, valid on this thread, and is not released here.
bool lookupHostMethod(const HostFacadeBinding& binding, const char* name, const char* signature,
                      HostMethodRef& ref) {
    JNIEnv* env = getHostEnv(binding.logTag);
    if (!env)
        return false;
    jclass classRef = env->FindClass(binding.classPath);
    if (!classRef || env->ExceptionCheck()) {
        // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared, so this comes before anything else.
        env->ExceptionClear();
        if (classRef)
            env->DeleteLocalRef(classRef);
        hostLogPrint(HOST_LOG_DEBUG, binding.logTag, "Failed to find class of %s",
                     binding.classPath);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(classRef, name, signature);
    if (!method || env->ExceptionCheck()) {
        env->ExceptionClear();
        // From here on the class reference is held, so this failure path has to release it.
        env->DeleteLocalRef(classRef);
        hostLogPrint(HOST_LOG_DEBUG, binding.logTag, "Failed to find static method id of %s", name);
        return false;
    }
    ref.env = env;
    ref.classRef = classRef;
    ref.method = method;
    return true;
}
