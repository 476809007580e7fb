// Text crossing the bridge: UTF-8 to Java strings and back, byte for byte for every valid
// text, and malformed bytes made safe instead of reaching the VM.
#include "host/ZelGameProperty.h"
#include "host/detail/HostText.h"
#include "tests/host/support/HostTestFixture.h"

namespace hosttest {
namespace {

struct TextCase {
    const char* what;
    std::string utf8;
    std::u16string utf16;
};

const std::vector<TextCase>& validTexts() {
    static const std::vector<TextCase> s_cases = {
        {"empty", "", u""},
        {"ascii", "song_01.mp4", u"song_01.mp4"},
        {"two-byte", "caf\xC3\xA9", u"caf\u00E9"},
        {"three-byte hangul", "\xED\x95\x98\xEB\x8A\x98", u"\uD558\uB298"},
        {"four-byte emoji", "\xF0\x9F\x8E\x88!", u"\U0001F388!"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    return s_cases;
}

TEST(HostText, ValidUtf8ConvertsBothWaysExactly) {
    for (const TextCase& c : validTexts()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hostdetail::utf8ToUtf16(c.utf8.data(), c.utf8.size()), c.utf16);
        EXPECT_EQ(hostdetail::utf16ToUtf8(c.utf16.data(), c.utf16.size()), c.utf8);
    }
}

TEST(HostText, MalformedInputBecomesReplacementCharacters) {
    const std::vector<std::pair<std::string, std::u16string>> cases = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},       // a byte that never starts a character
        {"\xC3", u"\uFFFD"}, // cut short at the end
        {"\xE2\x82"
         "x",
         u"\uFFFDx"},                    // cut short by a plain character
        {"\xC0\xAF", u"\uFFFD"},         // overlong form of '/'
        {"\xED\xA0\x80", u"\uFFFD"},     // a surrogate written as UTF-8
        {"\xF4\x90\x80\x80", u"\uFFFD"}, // beyond U+10FFFF
        {"\x80\x80", u"\uFFFD\uFFFD"},   // stray continuation bytes
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(hostdetail::utf8ToUtf16(bytes.data(), bytes.size()), expected);
    const std::u16string loneSurrogate = u"x\xD800y";
    EXPECT_EQ(hostdetail::utf16ToUtf8(loneSurrogate.data(), loneSurrogate.size()),
              "x\xEF\xBF\xBDy");
}

using HostTextRoundTrip = HostTest;

TEST_F(HostTextRoundTrip, EveryValidTextSurvivesTheHostUnchanged) {
    for (const TextCase& c : validTexts()) {
        SCOPED_TRACE(c.what);
        scripted::reset();
        ZelGameProperty::setString(c.utf8.c_str(), "v");
        EXPECT_EQ(scripted::calls(), Calls{"ZelGameProperty.setString(\"" + c.utf8 + "\", \"v\")"});
        scripted::answerString("getString", c.utf8.c_str());
        EXPECT_EQ(ZelGameProperty::getString("k", ""), c.utf8);
    }
}

TEST_F(HostTextRoundTrip, MalformedBytesReachTheHostAsReplacementCharacters) {
    ZelGameProperty::setString("bad\xFF", "ok");
    EXPECT_EQ(scripted::calls(), Calls{"ZelGameProperty.setString(\"bad\xEF\xBF\xBD\", \"ok\")"});
}

} // namespace
} // namespace hosttest
