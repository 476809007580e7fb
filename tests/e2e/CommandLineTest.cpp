// The launcher's command line and console, as a person at a terminal meets them.
#include "support/AppRunTest.h"

#include "engine/image/Image.h"

#include <regex>
#include <string>

namespace {

using namespace e2e;

using CommandLineTest = AppRunTest;

// A literal, case-sensitive search, so a newline in the part pins it to the start or end of an
// output line.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Plain TEST: neither option needs a script or the fixture's folder, so launch gets nothing but
// the arguments.
TEST(CommandLine, HelpAndVersionAnswerAndExitZero) {
    for (const char* option : {"--help", "-h"}) {
        const AppRun help = launch(option);
        EXPECT_EQ(help.status, 0) << option;
        for (const char* part :
             {"Usage: playroom-desktop [OPTION]...", "The window and the run:", "The script:",
              "The content and the network:", "The data folders:",
              "Permissions and installed apps:", "Logging:", "--data-dir DIR", "Exit status:"})
            EXPECT_TRUE(contains(help.output, part)) << part << "\n" << help.output;
    }
    const AppRun version = launch("--version --app-version 4.5.6");
    EXPECT_EQ(version.status, 0) << version.output;
    // The newlines matter: "Playroom 4.5.6\n" fails if anything follows the number, and "\nJava "
    // must begin a line.
    for (const char* part :
         {"Playroom 4.5.6\n", "\nJava ", "\nGL renderer ", "\nFFmpeg ", "\nSDL "})
        EXPECT_TRUE(contains(version.output, part)) << part << "\n" << version.output;
    // D/ is how a debug log line starts; asking for the version must not print such lines.
    EXPECT_FALSE(contains(version.output, "D/")) << version.output;
}

// Status 2 means the command line was refused, unlike the 1 of a run whose script step fails.
TEST(CommandLine, AWrongCommandLineSaysWhatIsWrongAndExitsTwo) {
    struct Case {
        const char* arguments;
        std::vector<std::string> said;
    };
    // Each case lists fragments that must all be in the output. The quotes in 'k o' keep the space
    // inside one value; without them the o would be an argument of its own.
    const Case cases[] = {
        {"--bogus", {"playroom: unknown option --bogus\nsee playroom-desktop --help"}},
        {"--data-dri /tmp/x", {"unknown option --data-dri\ndid you mean --data-dir?\n"}},
        {"--headles", {"did you mean --headless?"}},
        {"--data-dir", {"--data-dir needs a value: --data-dir DIR"}},
        {"--headless=yes", {"--headless takes no value"}},
        {"somewhere", {"unexpected argument somewhere"}},
        {"--device watch", {"--device takes one of phone-small"}},
        {"--log loud", {"--log takes ", "verbose, debug, info, warn"}},
        {"--lang 'k o'", {"--lang takes a language code"}},
    };
    for (const Case& c : cases) {
        const AppRun app = launch(c.arguments);
        EXPECT_EQ(app.status, 2) << c.arguments << "\n" << app.output;
        for (const std::string& part : c.said)
            EXPECT_TRUE(contains(app.output, part)) << c.arguments << ": " << part << "\n"
                                                    << app.output;
    }
}

// The letters become a character class: "VDI" gives (^|\n)[VDI]/, which finds V/, D/ or I/ at the
// start of a line only. They are not escaped, so pass plain letters.
bool hasLineOfPriority(const std::string& output, const char* letters) {
    return std::regex_search(output, std::regex(std::string("(^|\n)[") + letters + "]/"));
}

TEST_F(CommandLineTest, TheLogOptionChoosesWhichDiagnosticsTheConsoleShows) {
    writeScript("script.txt",
                "wait-scene DesktopTestScene 2000\nwait-node permissionsGranted 2000\n");

    // The launcher's own progress lines and the script's step results are not log lines, so they
    // must still show at warn.
    const AppRun quiet = run("script.txt", "--log warn");
    EXPECT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_NE(quiet.output.find("playroom: first frame after "), std::string::npos) << quiet.output;
    EXPECT_NE(quiet.output.find("ok 2 wait-node permissionsGranted"), std::string::npos)
        << quiet.output;
    EXPECT_FALSE(hasLineOfPriority(quiet.output, "VDI")) << quiet.output;

    const AppRun chatty = run("script.txt", "--log debug");
    EXPECT_EQ(chatty.status, 0) << chatty.output;
    EXPECT_TRUE(hasLineOfPriority(chatty.output, "D")) << chatty.output;

    // A level for one tag, with * for the others: debug lines of main pass while those of engine
    // stay hidden.
    const AppRun oneTag = run("script.txt", "--log main:debug,*:error");
    EXPECT_NE(oneTag.output.find("D/main: nativeInit : first.."), std::string::npos)
        << oneTag.output;
    EXPECT_EQ(oneTag.output.find("D/engine:"), std::string::npos) << oneTag.output;
}

TEST_F(CommandLineTest, TheDeviceOptionSizesTheSurface) {
    writeScript("shot.txt", "wait-scene DesktopTestScene 2000\nshot screen\n");
    const AppRun app = run("shot.txt", "--device tablet-4-3");
    ASSERT_EQ(app.status, 0) << app.output;
    engine::Image shot;
    ASSERT_TRUE(shot.initWithFile(path("shots/01-screen.png")));
    EXPECT_EQ(shot.width(), 2048);
    EXPECT_EQ(shot.height(), 1536);
}

// The refused camera at the intro cover is explained in the language --lang names, whatever
// the machine's locale.
TEST_F(LaunchedAppTest, TheLangOptionShowsTheAppInThatLanguage) {
    // This is a printf format, filled in once per language; a literal percent sign added here must
    // be doubled.
    const char* script = R"(wait-scene IntroCoverScene 5000
wait-dialog 8000
expect-dialog %s
shot dialog
)";
    // snprintf cuts off what does not fit. The Korean text takes three bytes a syllable in UTF-8,
    // and the filled script still stays well under 512.
    char korean[512], english[512];
    std::snprintf(korean, sizeof korean, script, "카메라 놀이에는 카메라가 필요합니다");
    std::snprintf(english, sizeof english, script, "The camera game needs the camera");
    writeScript("ko.txt", korean);
    writeScript("en.txt", english);

    // Both runs name their shot 01-dialog.png, so each gets its own folder; in a shared one the
    // second would replace the first.
    const AppRun ko = run("ko.txt", "--deny camera --lang ko --shots " + quoted(path("ko")));
    EXPECT_EQ(ko.status, 0) << ko.output;
    const AppRun en = run("en.txt", "--deny camera --lang en --shots " + quoted(path("en")));
    EXPECT_EQ(en.status, 0) << en.output;

    engine::Image koShot, enShot;
    ASSERT_TRUE(koShot.initWithFile(path("ko/01-dialog.png")));
    ASSERT_TRUE(enShot.initWithFile(path("en/01-dialog.png")));
    ASSERT_EQ(koShot.width(), enShot.width());
    size_t differing = 0;
    // Every second pixel both ways, a quarter of the picture, so 500 differing samples stand for
    // about 2000 pixels.
    for (int y = 0; y < koShot.height(); y += 2)
        for (int x = 0; x < koShot.width(); x += 2) {
            const Pixel a = pixelAt(koShot, x, y), b = pixelAt(enShot, x, y);
            // The comparison is evaluated before +=, so each sample adds 0 or 1. Channel
            // differences of 32, 32 and 32 sum to 96 and do not count; 33, 32 and 32 do.
            differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 96;
        }
    EXPECT_GT(differing, 500u) << "the Korean and English dialogs look the same";
}

} // namespace
