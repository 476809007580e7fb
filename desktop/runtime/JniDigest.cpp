// The JNI entries of org.playroom.host.desktop.NativeMd5: MD5's block function over a Java byte
// array or a direct buffer, the digest's state kept by Java in an int[4] (A, B, C, D). Any
// thread.
#include "desktop/runtime/Md5Blocks.h"

#include <jni.h>

#include <cstdint>

namespace {

// jint and std::uint32_t are the signed and unsigned forms of one type, so the state array's
// words are read and written in place of the block function's.
static_assert(sizeof(jint) == sizeof(std::uint32_t));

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
        std::uint32_t abcd[4];
        env->GetIntArrayRegion(state, 0, 4, reinterpret_cast<jint*>(abcd));
        // The array's own memory, not a copy; no other call into the VM until it is released.
        auto* bytes = static_cast<unsigned char*>(env->GetPrimitiveArrayCritical(data, nullptr));
        if (bytes == nullptr) {
            return; // out of memory, thrown in Java
        }
        desktop::md5Blocks(abcd, bytes + offset, static_cast<std::size_t>(blocks));
        env->ReleasePrimitiveArrayCritical(data, bytes, JNI_ABORT);
        env->SetIntArrayRegion(state, 0, 4, reinterpret_cast<const jint*>(abcd));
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
        std::uint32_t abcd[4];
        env->GetIntArrayRegion(state, 0, 4, reinterpret_cast<jint*>(abcd));
        desktop::md5Blocks(abcd, bytes + offset, static_cast<std::size_t>(blocks));
        env->SetIntArrayRegion(state, 0, 4, reinterpret_cast<const jint*>(abcd));
    }
}

} // extern "C"
