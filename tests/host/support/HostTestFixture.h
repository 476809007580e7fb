// The fixture of the bridge tests: a running VM with a fresh ScriptedBackend, the log captured,
// and a check after every test that the VM printed no -Xcheck:jni warning (a local reference
// left behind, an exception not checked).
#pragma once

#include "host/HostBridge.h"
#include "tests/host/support/HostTestJvm.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hosttest {

using Calls = std::vector<std::string>;

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        startHostTestJvm();
        scripted::reset();
        clearJvmOutput();
    }
    void TearDown() override {
        EXPECT_EQ(jvmOutput().find("WARNING"), std::string::npos) << jvmOutput();
    }

    // True when a debug line with exactly `text` was logged under `tag`.
    bool logged(const std::string& tag, const std::string& text) const {
        for (const auto& line : m_log.lines())
            if (line.tag == tag && line.text == text && line.priority == engine::LogPriority::Debug)
                return true;
        return false;
    }

    testing_support::LogCapture m_log;
};

// Restores the bridge's VM when a test has taken it away.
class VmRemoved {
public:
    VmRemoved() : m_vm(getHostJavaVM()) { setHostJavaVM(nullptr); }
    ~VmRemoved() { setHostJavaVM(m_vm); }

private:
    JavaVM* m_vm;
};

} // namespace hosttest
