// The base fixture of the app's scene tests: the real director in virtual time on a headless
// surface (design 1024 x 768 on 256 x 192 view pixels, 144 dpi), the bridge tests' VM with a
// fresh ScriptedBackend whose property store keeps what is written and which gives every package
// address a local path of its own, the content data emptied,
// English texts, the log captured and a temporary resource folder for the small layout files
// each test writes. At the end the scenes are ended, then onScenesEnded() runs, then the data
// is emptied again and the VM must not have warned.
#pragma once

#include "data/DataManager.h"
#include "engine/platform/Device.h"
#include "engine/scene/Director.h"
#include "engine/testing/SceneTest.h"
#include "framework/LumoUtil.h"
#include "tests/data/support/DataTestFixture.h"
#include "tests/framework/SceneTestSupport.h"
#include "tests/host/support/HostTestJvm.h"
#include "tests/support/LogCapture.h"
#include "widgets/LumoWidgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {

class HostedSceneTest : public engine::testkit::SceneTest {
protected:
    int surfaceWidth() const override { return 256; }
    int surfaceHeight() const override { return 192; }
    engine::Size designSize() const override { return engine::Size(1024, 768); }

    void SetUp() override {
        SceneTest::SetUp();
        engine::Device::setDpi(144);
        LumoWidgets::installSystemClasses(); // as the app does at start
        hosttest::startHostTestJvm();
        hosttest::scripted::reset();
        hosttest::scripted::keepProperties(true);
        hosttest::scripted::answerPathsForAddresses(true);
        hosttest::clearJvmOutput();
        LumoUtil::setCurrentLanguageCode("en");
        dm = DataManager::shareInstance();
        DataManagerTestAccess::reset(*dm);
    }
    void TearDown() override {
        director()->end();
        runFrames(1);
        onScenesEnded();
        DataManagerTestAccess::reset(*dm);
        LumoUtil::setCurrentLanguageCode("");
        engine::Device::setDpi(0);
        EXPECT_EQ(hosttest::jvmOutput().find("WARNING"), std::string::npos)
            << hosttest::jvmOutput();
        SceneTest::TearDown();
    }
    // What a fixture puts back once no scene runs any more.
    virtual void onScenesEnded() {}

    // Runs virtual seconds (60 frames a second).
    void runSeconds(float seconds) { runFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // The recorded host calls that start with `prefix`.
    static std::vector<std::string> callsStartingWith(const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& call : hosttest::scripted::calls())
            if (call.compare(0, prefix.size(), prefix) == 0)
                found.push_back(call);
        return found;
    }

    DataManager* dm = nullptr;
    LogCapture m_log;
    framework_test::TemporaryResources m_resources;
};

} // namespace testing_support
