// The bridge between the native side and the Java host.
//
// A facade (ZelGameProperty, MoviePlayerProxy, ...) is a native class whose operations each call
// one static method of one host class. This header holds what every facade shares:
//  - the Java VM, handed over once when the library is loaded (JNI_OnLoad) and kept for the
//    life of the process;
//  - HostMethodRef and lookupHostMethod, which obtain the calling thread's JNI environment
//    (attaching a thread the VM does not know yet), find the host class by its class path and
//    the static method by name and signature, logging the failed step under the facade's tag;
//  - the class paths of the host package.
// Nothing is cached: every call resolves its class and method afresh and releases the class
// reference afterwards (see HostCall in host/detail/HostCall.h for the full call shape).
// Any thread may call; the bridge holds no lock and keeps no state besides the VM.
#pragma once

#include <jni.h>

// Host package in slash form, and its common sub-package.
#define PLAYROOM_HOST_PACKAGE "org/playroom/host"
#define PLAYROOM_HOST_COMMON_PACKAGE PLAYROOM_HOST_PACKAGE "/common"

// The JNI version the bridge asks for and JNI_OnLoad reports (1.4, 65540).
constexpr jint kHostJniVersion = JNI_VERSION_1_4;

// The log line written when a facade is used before the VM was handed over.
constexpr const char* kHostMissingVmMessage =
    "Failed to get the environment: the Java VM is missing (was JNI_OnLoad called?)";

// One facade's host class and log tag.
struct HostFacadeBinding {
    const char* classPath; // e.g. "org/playroom/host/ZelGameProperty"
    const char* logTag;    // the facade's class name, e.g. "ZelGameProperty"
};

// One host static method resolved for one call. `classRef` is a local reference made by the
// lookup; the caller deletes it after the call (HostCall does).
struct HostMethodRef {
    JNIEnv* env = nullptr;
    jclass classRef = nullptr;
    jmethodID method = nullptr;
};

// Hands the VM to the bridge (JNI_OnLoad does this; nullptr forgets it again).
void setHostJavaVM(JavaVM* vm);
JavaVM* getHostJavaVM();

// The calling thread's JNI environment, attaching the thread when the VM does not know it.
// Logs the failed step under `logTag` and returns nullptr on failure. A thread attached here
// stays attached until it ends; it is detached then, so a native thread never exits attached.
JNIEnv* getHostEnv(const char* logTag);

// Resolves `name`/`signature` as a static method of the binding's class. True and a filled
// `ref`, or false after logging which step failed. A pending Java exception left by a failed
// lookup is cleared. Each facade wraps this in its own lookupHostMethod(name, signature, ref).
bool lookupHostMethod(const HostFacadeBinding& binding, const char* name, const char* signature,
                      HostMethodRef& ref);
