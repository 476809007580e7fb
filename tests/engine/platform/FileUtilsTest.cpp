/*
 * Checks how file names are resolved, read and written, using real files in a temporary directory.
 * A relative name is tried through the search paths and, within them, the resolution directories;
 * the first match gives both the full path and the scale, and names leading above the resource
 * root are refused. Other tests cover the cache of resolved names, atomic writes that fail
 * halfway, and the default directories taken from the environment. All of them configure one
 * shared FileUtils object, so the fixture sets and resets it around each test.
 */
#include "engine/platform/FileUtils.h"
#include "tests/engine/platform/TempDirectory.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

namespace {

using engine::FileUtils;
using engine::SearchResolution;
using platform_test::readWholeFile;
using platform_test::TempDirectory;

// The order is the preference, and each scale belongs to the directory that supplies the file. A
// match in "res-ko" therefore reports 1.0 even when "res-ipadhd" also holds the name.
const std::vector<SearchResolution> kHighResolutionKorean = {
    {"res-ko-ipadhd", 2.0f}, {"res-ko", 1.0f}, {"res-ipadhd", 2.0f}};
const std::vector<SearchResolution> kNormalKorean = {{"res-ko", 1.0f}};

// A resource root under a temporary directory; "secret.png" lies beside the root, outside it.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_temp.write("secret.png", "outside");
        for (const char* file :
             {"res-ko-ipadhd/a.png", "res-ko/a.png", "res-ipadhd/a.png", "a.png", "res-ko/b.png",
              "res-ipadhd/b.png", "res-ipadhd/c.png", "c.png", "only.png", "res-ko/sub/d.png"})
            m_temp.write(std::string("root/") + file, file);
        // Search paths and resolutions are cleared too, so a test that sets none looks for
        // relative names at the root only.
        files().setResourceRoot(root());
        files().setSearchPaths({});
        files().setSearchResolutions({});
    }
    // The shared object outlives m_temp, which is deleted after this runs. Resetting it keeps
    // later tests from looking in a directory that is gone; empty strings select the default root
    // and writable directory.
    void TearDown() override {
        files().setResourceRoot("");
        files().setSearchPaths({});
        files().setSearchResolutions({});
        files().setWritablePath("");
    }

    static FileUtils& files() { return FileUtils::getInstance(); }
    std::string root() const { return m_temp / "root"; }

    TempDirectory m_temp;
};

struct LookupCase {
    const char* what;
    std::vector<SearchResolution> resolutions;
    const char* name;
    const char* expected; // relative to the root; "" when nothing may be found
    // Stays 1.0 when the name is not found or is refused.
    float scale;
};

TEST_F(FileUtilsTest, SearchResolutionOrder) {
    // "b.png" and "c.png" show the two sides of the order. "b.png" is in "res-ko" and
    // "res-ipadhd", and the earlier entry wins despite its lower scale. "c.png" is missing from
    // both Korean directories, so the high-resolution list reaches "res-ipadhd", while the normal
    // list falls through to the root copy.
    const LookupCase cases[] = {
        {"high resolution Korean: first directory", kHighResolutionKorean, "a.png",
         "res-ko-ipadhd/a.png", 2.0f},
        {"in two directories: the first in the list wins", kHighResolutionKorean, "b.png",
         "res-ko/b.png", 1.0f},
        {"high resolution Korean: generic high resolution", kHighResolutionKorean, "c.png",
         "res-ipadhd/c.png", 2.0f},
        {"normal device: only the language directory", kNormalKorean, "a.png", "res-ko/a.png",
         1.0f},
        {"normal device: never the high-resolution directory", kNormalKorean, "c.png", "c.png",
         1.0f},
        {"only at the root", kHighResolutionKorean, "only.png", "only.png", 1.0f},
        {"no search resolutions", {}, "a.png", "a.png", 1.0f},
        {"sub-directory inside a resolution directory", kNormalKorean, "./sub//d.png",
         "res-ko/sub/d.png", 1.0f},
        {"'..' inside the name stays inside", kHighResolutionKorean, "sub/../a.png",
         "res-ko-ipadhd/a.png", 2.0f},
        {"missing file", kHighResolutionKorean, "missing.png", "", 1.0f},
        {"'..' above the root is refused", kHighResolutionKorean, "../secret.png", "", 1.0f},
        {"'..' deeper in the name is refused", kHighResolutionKorean, "sub/../../secret.png", "",
         1.0f},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The same names come back under other lists, so a result remembered from an earlier case
        // would fail here.
        files().setSearchResolutions(c.resolutions);
        // An empty expectation must stay empty; joining it would give the root with a slash.
        const std::string expected = *c.expected ? root() + "/" + c.expected : "";
        EXPECT_EQ(files().fullPathForFilename(c.name), expected);
        EXPECT_EQ(files().getScaleForFile(c.name), c.scale);
        EXPECT_EQ(files().isFileExist(c.name), *c.expected != '\0');
        if (*c.expected) {
            EXPECT_EQ(files().readText(c.name), c.expected); // each file holds its own name
        }
    }
}

TEST_F(FileUtilsTest, RefusedAndMissingNamesAreLogged) {
    testing_support::LogCapture log;
    EXPECT_EQ(files().fullPathForFilename("../secret.png"), "");
    EXPECT_TRUE(log.containsFragment("\"../secret.png\" refused"));
    EXPECT_EQ(files().fullPathForFilename("missing.png"), "");
    EXPECT_TRUE(log.containsFragment("\"missing.png\" not found"));
    // The system calls would stop at the NUL and open "only.png".
    EXPECT_FALSE(files().isFileExist(std::string("only.png\0.txt", 13)));
    // The vector starts filled to show that a failed read empties it and leaves no old bytes
    // behind.
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_FALSE(files().readFile("../secret.png", bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(FileUtilsTest, AbsolutePathsAreUsedAsTheyAre) {
    files().setSearchResolutions(kHighResolutionKorean);
    const std::string outside = m_temp / "secret.png";
    // The same file is refused as "../secret.png". The limit to the root applies to relative
    // names; an absolute path is taken as given and has scale 1.0, whatever resolutions are set.
    EXPECT_EQ(files().fullPathForFilename(outside), outside);
    EXPECT_EQ(files().getScaleForFile(outside), 1.0f);
    EXPECT_EQ(files().readText(outside), "outside");
    EXPECT_EQ(files().fullPathForFilename(root() + "/res-ko/a.png"), root() + "/res-ko/a.png");
    EXPECT_EQ(files().fullPathForFilename(m_temp / "nothing.png"), "");
    EXPECT_FALSE(files().isFileExist(root())); // a directory is not a file
}

TEST_F(FileUtilsTest, SearchPathsComeBeforeResolutionsAndAcceptAbsoluteEntries) {
    m_temp.write("root/patch/x.png", "patched");
    m_temp.write("root/res-ko/x.png", "packaged");
    m_temp.write("downloads/res-ko/y.png", "downloaded");
    files().setSearchResolutions(kNormalKorean);
    // The empty entry stands for the resource root itself, and its place in the list counts.
    files().setSearchPaths({"patch", "", m_temp / "downloads"});

    // A search path is tried completely before the next one. "patch" has no "res-ko" directory,
    // yet its plain "x.png" beats "res-ko/x.png" under the root.
    EXPECT_EQ(files().fullPathForFilename("x.png"), root() + "/patch/x.png");
    EXPECT_EQ(files().fullPathForFilename("a.png"), root() + "/res-ko/a.png");
    EXPECT_EQ(files().fullPathForFilename("y.png"), m_temp / "downloads/res-ko/y.png");
    // Entries are stored with a closing slash, except the empty one.
    EXPECT_EQ(files().getSearchPaths(),
              (std::vector<std::string>{"patch/", "", m_temp / "downloads/"}));

    testing_support::LogCapture log;
    files().setSearchPaths({"../", "patch"});
    // Just the refused entry is dropped; the valid one after it is still used.
    EXPECT_EQ(files().getSearchPaths(), std::vector<std::string>{"patch/"});
    EXPECT_TRUE(log.containsFragment("search path \"../\" refused"));
}

TEST_F(FileUtilsTest, CacheFollowsChangesOfTheSearchOrderAndOfFiles) {
    files().setSearchResolutions(kHighResolutionKorean);
    EXPECT_EQ(files().fullPathForFilename("a.png"), root() + "/res-ko-ipadhd/a.png");
    // Changing the resolutions or the root must discard cached paths, or the old "res-ko-ipadhd"
    // result would come back here.
    files().setSearchResolutions(kNormalKorean);
    EXPECT_EQ(files().fullPathForFilename("a.png"), root() + "/res-ko/a.png");
    files().setResourceRoot(m_temp.path());
    // The new root is one level higher, where neither "a.png" nor "res-ko/a.png" exists.
    EXPECT_EQ(files().fullPathForFilename("a.png"), "");
    files().setResourceRoot(root());

    // A miss is not remembered: a file that arrives later is found.
    EXPECT_FALSE(files().isFileExist("later.png"));
    ASSERT_TRUE(files().writeFileAtomically(root() + "/later.png", std::string("new")));
    EXPECT_TRUE(files().isFileExist("later.png"));
    // A file written into a better directory takes over from the cached hit.
    ASSERT_TRUE(files().writeFileAtomically(root() + "/res-ko/later.png", std::string("ko")));
    EXPECT_EQ(files().readText("later.png"), "ko");
    // Removing the better file must drop its cached path as well, so the lookup falls back to the
    // root copy. The writes and the removal here go through FileUtils itself; files changed by
    // other means are not covered.
    ASSERT_TRUE(files().removeFile(root() + "/res-ko/later.png"));
    EXPECT_EQ(files().readText("later.png"), "new");
}

TEST_F(FileUtilsTest, ReadingSizesAndDirectories) {
    // The length keeps the leading NUL. The 0xff byte must come back as 255, which shows that
    // bytes are neither cut off nor sign-extended.
    const std::string binary("\0\x01\xff", 3);
    m_temp.write("root/data.bin", binary);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(files().readFile("data.bin", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 1, 255}));
    EXPECT_EQ(files().getFileSize("data.bin"), 3);
    // -1 marks a missing file, since 0 is a valid size for an empty one.
    EXPECT_EQ(files().getFileSize("missing.bin"), -1);
    m_temp.write("root/empty.txt", "");
    // Starting from "x" proves that reading an empty file replaces the old text. The return value,
    // not the text, tells an empty file from a missing one.
    std::string text = "x";
    EXPECT_TRUE(files().readText("empty.txt", text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(files().readText("missing.txt", text));

    EXPECT_TRUE(files().isDirectoryExist("res-ko"));
    EXPECT_TRUE(files().isDirectoryExist(root()));
    EXPECT_FALSE(files().isDirectoryExist("a.png"));
    // The parent of the root does exist, but a relative name may not lead there.
    EXPECT_FALSE(files().isDirectoryExist(".."));

    EXPECT_TRUE(files().createDirectories(m_temp / "new/deep/dir"));
    EXPECT_TRUE(files().isDirectoryExist(m_temp / "new/deep/dir"));
    EXPECT_TRUE(files().createDirectories(m_temp / "new/deep/dir/")); // exists already
    // "a.png" is a regular file, so no directory can be made below it.
    EXPECT_FALSE(files().createDirectories(root() + "/a.png/below"));
    EXPECT_FALSE(files().removeFile(m_temp / "nothing"));
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    const std::string path = m_temp / "store/settings.txt";
    ASSERT_TRUE(files().createDirectories(m_temp / "store"));
    ASSERT_TRUE(files().writeFileAtomically(path, std::string("first version, quite long")));
    // The second text is shorter on purpose: writing over the old file without truncating it would
    // leave the end of the first version in place.
    ASSERT_TRUE(files().writeFileAtomically(path, std::vector<uint8_t>{'2', 'n', 'd'}));
    EXPECT_EQ(readWholeFile(path), "2nd");
    // The listing would show a temporary file left beside the target.
    EXPECT_EQ(m_temp.list("store"), std::vector<std::string>{"settings.txt"});
}

TEST_F(FileUtilsTest, FailedAtomicWritesChangeNothing) {
    testing_support::LogCapture log;
    // The directory does not exist: nothing is created.
    EXPECT_FALSE(files().writeFileAtomically(m_temp / "absent/file.txt", std::string("x")));
    EXPECT_FALSE(files().isDirectoryExist(m_temp / "absent"));
    EXPECT_TRUE(log.containsFragment("absent/file.txt"));

    // The target is a directory: it stays, and so does what it holds.
    m_temp.write("target/inner.txt", "kept");
    EXPECT_FALSE(files().writeFileAtomically(m_temp / "target", std::string("x")));
    EXPECT_EQ(readWholeFile(m_temp / "target/inner.txt"), "kept");
    // The full listing shows that neither failure left anything new at the top level.
    EXPECT_EQ(m_temp.list(), (std::vector<std::string>{"root", "secret.png", "target"}));
}

TEST_F(FileUtilsTest, AtomicWriteOnAFullDiskKeepsTheOldFile) {
    const std::string path = m_temp / "old.txt";
    m_temp.write("old.txt", "old contents");
    // A file-size limit makes writes fail like a full disk does, even for root.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. When it is ignored,
    // the write fails with an error instead, and that is the path under test.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // 16 bytes hold the 12 bytes of the old file but not the 4096 to be written. Only the soft
    // limit is lowered, so the process may raise it again without special rights.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = files().writeFileAtomically(path, std::string(4096, 'n'));
    // The limit covers the whole process, including the test's own output to files, so it is
    // lifted before any check can report something. That is why the result is kept in a variable
    // first.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readWholeFile(path), "old contents");
    EXPECT_EQ(m_temp.list(), (std::vector<std::string>{"old.txt", "root", "secret.png"}));
}

TEST_F(FileUtilsTest, DefaultRootAndWritableDirectoryComeFromTheEnvironment) {
    setenv("PLAYROOM_RESOURCES", root().c_str(), 1);
    // An empty root makes FileUtils read the environment again, so the variable has to be set
    // before this call.
    files().setResourceRoot("");
    EXPECT_EQ(files().getResourceRoot(), root() + "/");
    unsetenv("PLAYROOM_RESOURCES");
    files().setResourceRoot("");
    // The last 11 characters are exactly "/resources/"; what comes before them is left open.
    EXPECT_EQ(files().getResourceRoot().substr(files().getResourceRoot().size() - 11),
              "/resources/");

    const char* oldData = std::getenv("XDG_DATA_HOME");
    // Both values are copied before the setenv calls below, which may invalidate the pointers from
    // getenv.
    const std::string savedData = oldData ? oldData : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", (m_temp / "data").c_str(), 1);
    files().setWritablePath("");
    EXPECT_EQ(files().getWritablePath(), m_temp / "data/playroom/");
    EXPECT_TRUE(files().isDirectoryExist(m_temp / "data/playroom"));

    // With XDG_DATA_HOME gone, the default moves to ".local/share" under HOME. In both cases the
    // directory is created along with its missing parents.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", (m_temp / "home").c_str(), 1);
    files().setWritablePath("");
    EXPECT_EQ(files().getWritablePath(), m_temp / "home/.local/share/playroom/");
    EXPECT_TRUE(files().isDirectoryExist(m_temp / "home/.local/share/playroom"));

    files().setWritablePath(m_temp / "chosen");
    // A chosen path is used as it is, with a closing slash but without the "playroom" part that
    // the defaults add.
    EXPECT_EQ(files().getWritablePath(), m_temp / "chosen/");
    EXPECT_TRUE(files().isDirectoryExist(m_temp / "chosen"));
    testing_support::LogCapture log;
    files().setWritablePath(root() + "/a.png/below"); // under a file: cannot be made
    // A directory that cannot be made is logged, yet the path is still stored, so
    // getWritablePath() alone does not prove that the directory exists.
    EXPECT_EQ(files().getWritablePath(), root() + "/a.png/below/");
    EXPECT_TRUE(log.containsFragment("writable directory"));

    // This must happen before the body ends, because TearDown calls setWritablePath("") and that
    // reads these variables. XDG_DATA_HOME needs no else branch: it was already removed above.
    if (oldData)
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

} // namespace
