// HostCall: one call of one host static method, in the bridge's six steps (internal to host/).
//
//   HostCall call(kBinding, "getString",
//   "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;"); if (!call) return ""; // 1. lookup
//   failed (logged) jstring key = call.string(keyText), def = call.string(defText); // 2. host
//   strings, in order return call.callString(key, def, /*failure*/ "");            // 3.-4. call,
//   read the result
//                                                                // 5. destructor releases all
// Every local reference the call makes (class, argument strings, result) is deleted before the
// operation returns. A Java exception thrown by the host method, or left by making a string,
// is cleared and turns the call into the operation's failure result. Booleans come back as
// true exactly when the host returned non-zero.
#pragma once

#include "host/HostBridge.h"
#include "host/detail/HostText.h"

#include <string>
#include <vector>

namespace hostdetail {

class HostCall {
public:
    HostCall(const HostFacadeBinding& binding, const char* name, const char* signature)
        : m_binding(binding), m_name(name) {
        m_ok = lookupHostMethod(binding, name, signature, m_ref);
    }
    ~HostCall() {
        if (!m_ref.env)
            return;
        for (jstring string : m_strings)
            m_ref.env->DeleteLocalRef(string);
        m_ref.env->DeleteLocalRef(m_ref.classRef);
    }
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

    explicit operator bool() const { return m_ok; }

    // A host string for `text` (null for a null text), released with the call. A string the
    // VM could not make fails the whole call.
    jstring string(const char* text) {
        if (!m_ok)
            return nullptr;
        bool made = true;
        jstring result = newHostString(m_ref.env, text, made);
        if (result)
            m_strings.push_back(result);
        m_ok = m_ok && made;
        return result;
    }

    template <typename... Args>
    void callVoid(Args... args) {
        if (!m_ok)
            return;
        m_ref.env->CallStaticVoidMethod(m_ref.classRef, m_ref.method, args...);
        clearException();
    }
    template <typename... Args>
    bool callBool(bool failure, Args... args) {
        if (!m_ok)
            return failure;
        const jboolean result =
            m_ref.env->CallStaticBooleanMethod(m_ref.classRef, m_ref.method, args...);
        return clearException() ? failure : result != JNI_FALSE;
    }
    template <typename... Args>
    int callInt(int failure, Args... args) {
        if (!m_ok)
            return failure;
        const jint result = m_ref.env->CallStaticIntMethod(m_ref.classRef, m_ref.method, args...);
        return clearException() ? failure : static_cast<int>(result);
    }
    template <typename... Args>
    long long callLong(long long failure, Args... args) {
        if (!m_ok)
            return failure;
        const jlong result = m_ref.env->CallStaticLongMethod(m_ref.classRef, m_ref.method, args...);
        return clearException() ? failure : static_cast<long long>(result);
    }
    template <typename... Args>
    double callDouble(double failure, Args... args) {
        if (!m_ok)
            return failure;
        const jdouble result =
            m_ref.env->CallStaticDoubleMethod(m_ref.classRef, m_ref.method, args...);
        return clearException() ? failure : static_cast<double>(result);
    }
    // A text result: the host string's characters copied out, the string released; a null
    // host string reads as "".
    template <typename... Args>
    std::string callString(const char* failure, Args... args) {
        if (!m_ok)
            return failure;
        auto result = static_cast<jstring>(
            m_ref.env->CallStaticObjectMethod(m_ref.classRef, m_ref.method, args...));
        if (clearException()) {
            if (result)
                m_ref.env->DeleteLocalRef(result);
            return failure;
        }
        std::string text = readHostString(m_ref.env, result);
        if (result)
            m_ref.env->DeleteLocalRef(result);
        return text;
    }

private:
    // True when the host call threw; the exception is cleared so the VM stays usable.
    bool clearException();

    const HostFacadeBinding& m_binding;
    const char* m_name;
    HostMethodRef m_ref;
    std::vector<jstring> m_strings;
    bool m_ok = false;
};

} // namespace hostdetail
