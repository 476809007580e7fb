/*
 * Converts text between UTF-8 and UTF-16 by decoding one code point at a time and encoding it
 * again, and wraps both directions for JNI. Input that cannot be decoded turns into U+FFFD and the
 * loop goes on, so bad text costs single characters and not the whole string. The JNI wrappers
 * clear any exception they meet before they return.
 */
#include "host/detail/HostText.h"

#include <cstring>
#include <vector>

namespace hostdetail {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // Above U+FFFF the value is split into two surrogates of 10 bits each: U+1F600 leaves
        // 0xF600, whose high bits 0x3D give D83D and low bits 0x200 give DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

} // namespace

std::u16string utf8ToUtf16(const char* text, size_t length) {
    std::u16string out;
    // One reservation is enough: no UTF-8 byte produces more than one UTF-16 unit.
    out.reserve(length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        const unsigned char lead = bytes[i];
        size_t extra = 0;
        char32_t c = 0;
        // The smallest value that needs a sequence of this length. It exposes overlong forms: C0
        // 80 decodes to 0, below 0x80, and is replaced.
        char32_t minimum = 0;
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, c = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, c = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, c = lead & 0x07, minimum = 0x10000;
        } else {
            out += static_cast<char16_t>(kReplacement);
            ++i;
            continue;
        }
        size_t taken = 1;
        bool valid = true;
        // Stops at the first byte that is not a continuation, without consuming it. In E2 82 41
        // the loop ends with taken at 2, so one U+FFFD is written and 41 is then read as "A".
        for (; taken <= extra; ++taken) {
            if (i + taken >= length || (bytes[i + taken] & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (bytes[i + taken] & 0x3F);
        }
        if (!valid || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            // One replacement for the bytes that formed the broken sequence so far.
            out += static_cast<char16_t>(kReplacement);
            i += taken;
            continue;
        }
        appendUtf16(out, c);
        i += taken;
    }
    return out;
}

std::string utf16ToUtf8(const char16_t* text, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // The reverse of the split in appendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra ++i skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement; // a lone surrogate has no UTF-8 form
        }
        appendUtf8(out, c);
    }
    return out;
}

jstring newHostString(JNIEnv* env, const char* text, bool& ok) {
    ok = true;
    if (!text)
        return nullptr;
    const std::u16string units = utf8ToUtf16(text, std::strlen(text));
    static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is UTF-16");
    jstring string = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                    static_cast<jsize>(units.size()));
    // A null text has already returned with ok true, so callers can tell "no string wanted" from
    // "string could not be made".
    if (!string || env->ExceptionCheck()) {
        env->ExceptionClear();
        ok = false;
        if (string)
            env->DeleteLocalRef(string);
        return nullptr;
    }
    return string;
}

std::string readHostString(JNIEnv* env, jstring string) {
    if (!string)
        return std::string();
    const jsize length = env->GetStringLength(string);
    std::vector<jchar> units(static_cast<size_t>(length > 0 ? length : 0));
    if (length > 0)
        env->GetStringRegion(string, 0, length, units.data());
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return std::string();
    }
    return utf16ToUtf8(reinterpret_cast<const char16_t*>(units.data()), units.size());
}

// The null flag is kept apart because a null string and an empty one both read as "".
HostStringArg::HostStringArg(JNIEnv* env, jstring string)
    : m_text(readHostString(env, string)), m_isNull(string == nullptr) {}

} // namespace hostdetail
