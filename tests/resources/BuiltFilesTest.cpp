// The strings files, sounds and videos of the build's resource folder: the strings files read
// as the app reads them and hold the shared keys in every language, every sound is a well
// formed, short WAV or Ogg file, and the files the desktop test scene plays are there.
#include "framework/LumoLocalizedString.h"
#include "framework/LumoLocalizedStringDictMaker.h"
#include "framework/R.h"
#include "tests/resources/BuiltResources.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using resources_test::builtFiles;
using resources_test::fileExists;
using resources_test::resourceFolder;
using resources_test::UseBuiltResources;

constexpr const char* kBaseStrings = "strings/strings.xml";

std::vector<uint8_t> readBytes(const std::string& relative) {
    std::ifstream file(resourceFolder() + relative, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>());
}

uint32_t le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// The R keys, read through R itself from the shared table as the app fills it.
std::vector<std::pair<const char*, const char*>> sharedKeys() {
    return {{"btn_ok", R::btn_ok()},
            {"alert_title_info", R::alert_title_info()},
            {"title_confirm", R::title_confirm()},
            {"photo_saved_failed_msg", R::photo_saved_failed_msg()}};
}

TEST(BuiltStringsTest, EveryLanguageReadsAndKeepsToTheBaseKeys) {
    UseBuiltResources resources;
    testing_support::LogCapture log;
    LumoLocalizedStringDictMaker base;
    ASSERT_TRUE(base.readFile(kBaseStrings));
    std::vector<std::string> languageFiles;
    for (const std::string& file : builtFiles(".xml"))
        if (file.rfind("strings/strings-", 0) == 0)
            languageFiles.push_back(file);
    ASSERT_FALSE(languageFiles.empty()) << "no language file next to " << kBaseStrings;
    LumoLocalizedString::sharedInstance()->loadXml(kBaseStrings, std::string());
    for (const auto& [key, text] : sharedKeys())
        EXPECT_NE(text, nullptr) << key << " is not in " << kBaseStrings;
    for (const std::string& file : languageFiles) {
        SCOPED_TRACE(file);
        LumoLocalizedStringDictMaker language;
        ASSERT_TRUE(language.readFile(file));
        // A key only a language file has is missing in every other language.
        for (const auto& [key, value] : language.dictionary())
            EXPECT_EQ(base.dictionary().count(key), 1u) << key << " is not in " << kBaseStrings;
        // The texts several screens share are translated, not left to the base file.
        for (const auto& shared : sharedKeys())
            EXPECT_EQ(language.dictionary().count(shared.first), 1u) << shared.first;
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

TEST(BuiltStringsTest, KoreanTextsReplaceTheBaseOnes) {
    UseBuiltResources resources;
    LumoLocalizedString::sharedInstance()->loadXml(kBaseStrings, std::string("ko"));
    ASSERT_NE(R::btn_ok(), nullptr);
    EXPECT_STREQ(R::btn_ok(), "\xED\x99\x95\xEC\x9D\xB8"); // "확인"
    // Escapes in the files come out as line breaks.
    const char* message = R::photo_saved_failed_msg();
    ASSERT_NE(message, nullptr);
    EXPECT_NE(std::strchr(message, '\n'), nullptr);
    EXPECT_EQ(std::strstr(message, "\\n"), nullptr);
}

// A WAV file as the audio backends read it: RIFF/WAVE, 16-bit PCM, a non-empty data chunk
// that the file really holds; its length in seconds.
::testing::AssertionResult wellFormedWav(const std::vector<uint8_t>& bytes, double& seconds) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return ::testing::AssertionFailure() << "not a RIFF/WAVE file";
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0, dataSize = 0;
    bool haveFormat = false, haveData = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = le32(&bytes[at + 4]);
        const uint8_t* body = &bytes[at + 8];
        if (size > bytes.size() - at - 8)
            return ::testing::AssertionFailure() << "a chunk runs past the end of the file";
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
            format = le16(body);
            channels = le16(body + 2);
            rate = le32(body + 4);
            bits = le16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            dataSize = size;
            haveData = true;
        }
        at += 8 + size + (size & 1);
    }
    if (!haveFormat || !haveData)
        return ::testing::AssertionFailure() << "no fmt or data chunk";
    // 1: PCM; 0xFFFE: the extensible form sox writes for some layouts.
    if ((format != 1 && format != 0xFFFE) || bits != 16 || channels == 0 || rate == 0)
        return ::testing::AssertionFailure() << "format " << format << ", " << bits << " bits, "
                                             << channels << " channels, " << rate << " Hz";
    if (dataSize == 0)
        return ::testing::AssertionFailure() << "no samples";
    seconds = double(dataSize) / (double(rate) * channels * 2);
    return ::testing::AssertionSuccess();
}

TEST(BuiltSoundsTest, EverySoundIsWellFormed) {
    const std::vector<std::string> waves = builtFiles(".wav");
    for (const char* used : {"sound/main/main_sound_btn.wav", "sound/main/main_menu_button.wav"})
        EXPECT_TRUE(fileExists(used)) << used;
    for (const std::string& file : waves) {
        SCOPED_TRACE(file);
        double seconds = 0;
        EXPECT_TRUE(wellFormedWav(readBytes(file), seconds));
        // Effects are short; long music belongs in Ogg files.
        EXPECT_LT(seconds, 10.0);
    }
    for (const std::string& file : builtFiles(".ogg")) {
        const std::vector<uint8_t> bytes = readBytes(file);
        EXPECT_TRUE(bytes.size() > 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) << file;
    }
}

TEST(BuiltVideosTest, TestVideoIsAnMp4File) {
    const std::vector<uint8_t> bytes = readBytes("testscene/test_video.mp4");
    ASSERT_GT(bytes.size(), 8u) << "no testscene/test_video.mp4 under " << resourceFolder();
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), "ftyp");
}

} // namespace
