// Text conversion between the native side's UTF-8 and Java strings (internal to host/).
//
// Java strings are built from and read as UTF-16 (NewString / GetStringRegion) rather than
// through the JNI "modified UTF-8" calls: those encode characters outside the Basic
// Multilingual Plane and U+0000 differently from UTF-8, and NewStringUTF has undefined
// behaviour on malformed input. Here every valid UTF-8 text crosses byte for byte in both
// directions, and a malformed byte becomes U+FFFD instead of reaching the VM.
#pragma once

#include <jni.h>

#include <string>

namespace hostdetail {

// A new local Java string for `text`; nullptr for a null text. `ok` is false when the VM
// could not make the string (its exception is cleared).
jstring newHostString(JNIEnv* env, const char* text, bool& ok);

// The UTF-8 text of a Java string; "" for a null string.
std::string readHostString(JNIEnv* env, jstring string);

// A Java string argument of a callback, converted for the duration of the call: c_str() is
// nullptr for a null Java string.
class HostStringArg {
public:
    HostStringArg(JNIEnv* env, jstring string);
    const char* c_str() const { return m_isNull ? nullptr : m_text.c_str(); }
    const std::string& text() const { return m_text; }
    bool isNull() const { return m_isNull; }

private:
    std::string m_text;
    bool m_isNull;
};

// UTF-8 <-> UTF-16 (exposed for tests of the conversion itself).
std::u16string utf8ToUtf16(const char* text, size_t length);
std::string utf16ToUtf8(const char16_t* text, size_t length);

} // namespace hostdetail
