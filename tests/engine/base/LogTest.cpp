/*
 * Checks where a log line ends up: in the capturing sink, in the log file and on the console. Each
 * test installs a LogCapture before logging and then compares the captured lines with what the
 * other outputs received. File and console filter are settings of the whole process, so the tests
 * change them back before their expectations.
 */
#include "engine/base/Log.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

TEST(Log, SinkAndFileSeePriorityTagAndText) {
    const std::string path = ::testing::TempDir() + "log-test.txt";
    // A file left by an earlier run could otherwise supply the first line read below.
    std::remove(path.c_str());
    ASSERT_TRUE(engine::setLogFile(path));
    testing_support::LogCapture capture;
    engine::logPrint(engine::LogPriority::Debug, "main", "nativeInit : %s..", "first");
    engine::setLogFile("");

    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].tag, "main");
    EXPECT_EQ(capture.lines()[0].text, "nativeInit : first..");
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line, "D/main: nativeInit : first..");
}

// The macro returns from the function around it, here with false, so it needs a helper that
// returns bool; a test body returns void.
bool failsWhenNegative(int value) {
    ENGINE_FAIL_IF(value < 0, false, "negative value %d: did you pass a size?", value);
    return true;
}

TEST(Log, FailMacroLogsAndReturns) {
    testing_support::LogCapture capture;
    EXPECT_TRUE(failsWhenNegative(1));
    EXPECT_FALSE(failsWhenNegative(-2));
    // The single text also proves that the call with 1 logged nothing.
    EXPECT_EQ(capture.texts("engine"),
              std::vector<std::string>{"negative value -2: did you pass a size?"});
}

TEST(Log, ConsoleFilterHidesLinesBelowTheTagsLevelButTheSinkSeesThemAll) {
    // Warn is the general level and DataManager gets Debug: its Debug line passes and its Verbose
    // one does not, while main's Debug and engine's Info lines stay below Warn.
    engine::setLogConsoleFilter(engine::LogPriority::Warn,
                                {{"DataManager", engine::LogPriority::Debug}});
    testing_support::LogCapture capture;
    ::testing::internal::CaptureStderr();
    engine::logWrite(engine::LogPriority::Debug, "DataManager", "key one");
    engine::logWrite(engine::LogPriority::Verbose, "DataManager", "too fine");
    engine::logWrite(engine::LogPriority::Debug, "main", "hidden");
    engine::logWrite(engine::LogPriority::Info, "engine", "hidden too");
    engine::logWrite(engine::LogPriority::Warn, "main", "a warning");
    engine::logWrite(engine::LogPriority::Error, "engine", "an error");
    const std::string console = ::testing::internal::GetCapturedStderr();
    engine::setLogConsoleFilter(engine::LogPriority::Verbose);

    EXPECT_EQ(console, "D/DataManager: key one\nW/main: a warning\nE/engine: an error\n");
    // Three lines reached the console, but the sink got all six.
    EXPECT_EQ(capture.lines().size(), 6u);
}

} // namespace
