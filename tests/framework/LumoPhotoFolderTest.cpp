// LumoPhotoFolder: album titles and host time texts become one safe path component, the
// folder is made 0755 whatever the file-creation mask, and a picture never takes the name of
// an existing file, not even when two saves ask in the same second.
#include "framework/LumoPhotoFolder.h"

#include "engine/platform/Clock.h"
#include "tests/engine/platform/TempDirectory.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

using platform_test::TempDirectory;

// The title is a std::string, so a case can carry an embedded NUL when it is built with an
// explicit length, as the five-byte "nul\0x" is.
struct NameCase {
    std::string title;
    std::string expected;
};

class SafeFolderNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeFolderNameTest, GivesOneSafeComponent) {
    const NameCase& c = GetParam();
    EXPECT_EQ(LumoPhotoFolder::safeFolderName(c.title), c.expected)
        << "title \"" << c.title << "\"";
}

// Trimming comes before the empty check, so " \t " ends as "Pictures" just as "" does. Replacement
// goes byte by byte: the three bytes of the surrogate give three underscores, the two of the C1
// control give two. Dots are replaced only in the names made of nothing else; in "../../etc" they
// stay and just the slashes change.
INSTANTIATE_TEST_SUITE_P(
    Titles, SafeFolderNameTest,
    ::testing::Values(
        NameCase{"Playroom", "Playroom"},
        NameCase{"\xec\x83\x89\xec\xb9\xa0 \xeb\x86\x80\xec\x9d\xb4", // Korean, kept as it is
                 "\xec\x83\x89\xec\xb9\xa0 \xeb\x86\x80\xec\x9d\xb4"},
        NameCase{"  Playroom \n", "Playroom"}, // surrounding white space goes
        NameCase{"a/b", "a_b"}, NameCase{"../../etc", ".._.._etc"}, NameCase{"..\\x", ".._x"},
        NameCase{".", "_"}, NameCase{"..", "__"}, NameCase{"...", "___"}, NameCase{"", "Pictures"},
        NameCase{" \t ", "Pictures"}, NameCase{"tab\there", "tab_here"},
        NameCase{std::string("nul\0x", 5), "nul_x"},
        NameCase{"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        NameCase{"\xc0\xaf", "__"},         // an overlong "/" is no character
        NameCase{"x\xe2\x82", "x__"},       // a sequence cut short
        NameCase{"\xed\xa0\x80", "___"},    // a surrogate
        NameCase{"\xc2\x85next", "__next"}, // a C1 control (next line)
        NameCase{"\xf0\x9f\x8e\xa8 Art", "\xf0\x9f\x8e\xa8 Art"})); // four-byte characters stay

// A plain TEST can share the name with the parameterized suite, because that one is registered
// under its prefix as Titles/SafeFolderNameTest.
TEST(SafeFolderNameTest, LongTitlesAreCutAtACharacterBoundary) {
    EXPECT_EQ(LumoPhotoFolder::safeFolderName(std::string(300, 'a')), std::string(255, 'a'));
    std::string hangul;
    // 100 characters of three bytes make 300 bytes. The limit counts bytes, not characters, so 255
    // / 3 = 85 of them remain.
    for (int i = 0; i < 100; ++i)
        hangul += "\xea\xb0\x80"; // three bytes each
    const std::string name = LumoPhotoFolder::safeFolderName(hangul);
    EXPECT_EQ(name, hangul.substr(0, 255)); // 85 whole characters
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // The mask drops the file-type bits of st_mode, leaving the permission, set-id and sticky bits
    // to compare with 0755. If stat failed, the zeroed struct gives 0.
    return info.st_mode & 07777;
}

// The umask belongs to the whole process, so the destructor puts the old one back even when a test
// returns early; otherwise later tests would create files under the changed mask.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

TEST(MakeFolderTest, MakesTheAlbumFolder0755EvenWithAnOpenMask) {
    TempDirectory root;
    // With a mask of 0 the system removes no permission bits, so 0755 has to come from makeFolder
    // itself. The temporary root is made before the mask changes.
    ScopedUmask openMask(0);
    // The root has a trailing slash here and none in the second call; both must give the same
    // path.
    const std::string folder = LumoPhotoFolder::makeFolder(root.path() + "/", "My/Album");
    EXPECT_EQ(folder, root / "My_Album");
    EXPECT_EQ(modeOf(folder), 0755u);
    EXPECT_EQ(LumoPhotoFolder::makeFolder(root.path(), "My/Album"), folder) << "an existing folder";
}

// Three causes are tried: a parent that is a file, a name taken by a file, and an empty parent.
// Each gives an empty string, and three log lines come in total.
TEST(MakeFolderTest, ReportsAFolderThatCannotBeMade) {
    TempDirectory root;
    root.write("file", "x");
    root.write("Taken", "a file where the folder should go");
    testing_support::LogCapture log;
    EXPECT_EQ(LumoPhotoFolder::makeFolder(root / "file", "Album"), "");
    EXPECT_EQ(LumoPhotoFolder::makeFolder(root.path(), "Taken"), "");
    EXPECT_EQ(LumoPhotoFolder::makeFolder("", "Album"), "");
    EXPECT_EQ(log.texts("LumoPhotoFolder").size(), 3u);
}

TEST(UniqueFilePathTest, TwoSavesInOneSecondGetTwoNames) {
    TempDirectory folder;
    const std::string first =
        LumoPhotoFolder::uniqueFilePath(folder.path(), "20270102093000", ".png");
    const std::string second =
        LumoPhotoFolder::uniqueFilePath(folder.path(), "20270102093000", ".png");
    EXPECT_EQ(first, folder / "20270102093000.png");
    EXPECT_EQ(second, folder / "20270102093000-2.png");
    // The "-2" name is listed first because '-' sorts before '.' in ASCII.
    EXPECT_EQ(folder.list(),
              (std::vector<std::string>{"20270102093000-2.png", "20270102093000.png"}))
        << "both names are reserved before anything is written";
}

TEST(UniqueFilePathTest, AnExistingPictureIsNeverTaken) {
    TempDirectory folder;
    folder.write("20270102093000.png", "an older picture");
    folder.write("20270102093000-2.png", "another");
    EXPECT_EQ(LumoPhotoFolder::uniqueFilePath(folder.path(), "20270102093000", ".png"),
              folder / "20270102093000-3.png");
    // Reading the old content back shows that probing for a free name did not truncate the file.
    EXPECT_EQ(platform_test::readWholeFile(folder / "20270102093000.png"), "an older picture");
}

TEST(UniqueFilePathTest, AMissingTimeTextFallsBackToTheEngineClock) {
    // The clock is declared before the ScopedClock that refers to it, so it is destroyed after it.
    engine::VirtualClock clock(1798882200.0); // some moment of 2027
    engine::ScopedClock installed(clock);
    TempDirectory folder;
    EXPECT_EQ(LumoPhotoFolder::uniqueFilePath(folder.path(), "", ".png"),
              folder / (engine::localDateTimeText(1798882200.0) + ".png"));
}

// Without slashes the remaining dots are ordinary file-name characters, so the result is one
// component directly under the folder.
TEST(UniqueFilePathTest, AHostileTimeTextStaysInsideTheFolder) {
    TempDirectory folder;
    EXPECT_EQ(LumoPhotoFolder::uniqueFilePath(folder.path(), "../../evil", ".png"),
              folder / ".._.._evil.png");
}

// Unlike makeFolder, a failure here does not give an empty string, so a returned path is no proof
// that a file was reserved; the log line tells the difference.
TEST(UniqueFilePathTest, AMissingFolderGivesTheUnreservedNameForTheWriteToReport) {
    TempDirectory root;
    testing_support::LogCapture log;
    EXPECT_EQ(LumoPhotoFolder::uniqueFilePath(root / "missing", "t", ".png"),
              root / "missing/t.png");
    EXPECT_TRUE(log.containsFragment("cannot reserve"));
}

} // namespace
