// The launcher's command line and console, as a person at a terminal meets them.
#include "support/AppRunTest.h"

#include <regex>
#include <string>

namespace {

using namespace e2e;

using CommandLineTest = AppRunTest;

bool hasLineOfPriority(const std::string& output, const char* letters) {
    return std::regex_search(output, std::regex(std::string("(^|\n)[") + letters + "]/"));
}

TEST_F(CommandLineTest, TheLogOptionChoosesWhichDiagnosticsTheConsoleShows) {
    writeScript("script.txt",
                "wait-scene DesktopTestScene 2000\nwait-node permissionsGranted 2000\n");

    const AppRun quiet = run("script.txt", "--log warn");
    EXPECT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_NE(quiet.output.find("playroom: first frame after "), std::string::npos) << quiet.output;
    EXPECT_NE(quiet.output.find("ok 2 wait-node permissionsGranted"), std::string::npos)
        << quiet.output;
    EXPECT_FALSE(hasLineOfPriority(quiet.output, "VDI")) << quiet.output;

    const AppRun chatty = run("script.txt", "--log debug");
    EXPECT_EQ(chatty.status, 0) << chatty.output;
    EXPECT_TRUE(hasLineOfPriority(chatty.output, "D")) << chatty.output;

    const AppRun oneTag = run("script.txt", "--log main:debug,*:error");
    EXPECT_NE(oneTag.output.find("D/main: nativeInit : first.."), std::string::npos)
        << oneTag.output;
    EXPECT_EQ(oneTag.output.find("D/engine:"), std::string::npos) << oneTag.output;
}

} // namespace
