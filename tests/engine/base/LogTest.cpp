/*
 * Sends messages through the logger and compares what a capturing sink and a log file receive. The
 * sink gets tag and text as separate values, while the file gets one line that joins them with a
 * priority letter.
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
    // Clears any leftover file, because the check below reads only its first line.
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

bool failsWhenNegative(int value) {
    // When the condition holds, the macro logs the message under the tag "engine" and returns its
    // second argument.
    ENGINE_FAIL_IF(value < 0, false, "negative value %d: did you pass a size?", value);
    return true;
}

TEST(Log, FailMacroLogsAndReturns) {
    testing_support::LogCapture capture;
    EXPECT_TRUE(failsWhenNegative(1));
    EXPECT_FALSE(failsWhenNegative(-2));
    // Exactly one line: the passing call logged nothing.
    EXPECT_EQ(capture.texts("engine"),
              std::vector<std::string>{"negative value -2: did you pass a size?"});
}

} // namespace
