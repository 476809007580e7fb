// The JNI entries of org.playroom.host.desktop.NativeMd5: MD5's block function over a Java byte
// array or a direct buffer, the digest's state kept by Java in an int[4] (A, B, C, D). Any
// thread.
#include "desktop/runtime/Md5Blocks.h"

#include <jni.h>

#include <cstdint>

namespace {

struct Md5State {
    std::uint32_t words[4];
};

// True when the state array has its four words and [offset, offset + 64 * blocks) lies within
// `length` bytes (-1: no data at all); throws otherwise, so that a wrong call is an exception in
// Java, never a read past the data.
bool inRange(JNIEnv* env, jintArray state, jlong length, jint offset, jint blocks) {
    if (state != nullptr && env->GetArrayLength(state) >= 4 && offset >= 0 && blocks >= 0 &&
        offset + 64 * static_cast<jlong>(blocks) <= length) {
        return true;
    }
    jclass failure = env->FindClass("java/lang/IndexOutOfBoundsException");
    if (failure != nullptr) {
        env->ThrowNew(failure, "MD5 blocks outside the data");
    }
    return false;
}

Md5State readState(JNIEnv* env, jintArray state) {
    jint words[4];
    env->GetIntArrayRegion(state, 0, 4, words);
    Md5State read{};
    for (int i = 0; i < 4; ++i) {
        read.words[i] = static_cast<std::uint32_t>(words[i]);
    }
    return read;
}

void writeState(JNIEnv* env, jintArray state, const Md5State& written) {
    jint words[4];
    for (int i = 0; i < 4; ++i) {
        words[i] = static_cast<jint>(written.words[i]);
    }
    env->SetIntArrayRegion(state, 0, 4, words);
}

} // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_org_playroom_host_desktop_NativeMd5_nativeBuilt(JNIEnv*, jclass) {
    return desktop::kMd5BlocksBuilt ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_NativeMd5_nativeBlocks(
    JNIEnv* env, jclass, jintArray state, jbyteArray data, jint offset, jint blocks) {
    if constexpr (desktop::kMd5BlocksBuilt) {
        if (!inRange(env, state, data ? env->GetArrayLength(data) : -1, offset, blocks)) {
            return;
        }
        Md5State abcd = readState(env, state);
        // The array's own memory, not a copy; no other call into the VM until it is released.
        auto* bytes = static_cast<unsigned char*>(env->GetPrimitiveArrayCritical(data, nullptr));
        if (bytes == nullptr) {
            return; // out of memory, thrown in Java
        }
        desktop::md5Blocks(abcd.words, bytes + offset, static_cast<std::size_t>(blocks));
        env->ReleasePrimitiveArrayCritical(data, bytes, JNI_ABORT);
        writeState(env, state, abcd);
    }
}

JNIEXPORT void JNICALL Java_org_playroom_host_desktop_NativeMd5_nativeDirectBlocks(
    JNIEnv* env, jclass, jintArray state, jobject buffer, jint offset, jint blocks) {
    if constexpr (desktop::kMd5BlocksBuilt) {
        auto* bytes =
            buffer ? static_cast<unsigned char*>(env->GetDirectBufferAddress(buffer)) : nullptr;
        if (!inRange(env, state, bytes ? env->GetDirectBufferCapacity(buffer) : -1, offset,
                     blocks)) {
            return;
        }
        Md5State abcd = readState(env, state);
        desktop::md5Blocks(abcd.words, bytes + offset, static_cast<std::size_t>(blocks));
        writeState(env, state, abcd);
    }
}

} // extern "C"
