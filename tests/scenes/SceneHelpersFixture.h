// The fixture of the scene-helper tests: the real director in virtual time on a headless
// surface (design 1024 x 768 on 256 x 192 view pixels), the bridge tests' VM with a fresh
// ScriptedBackend (so host messages, analytics and store calls can be read back), a temporary
// resource folder, the log captured, and empty popup records before and after each test.
#pragma once

#include "data/DataManager.h"
#include "engine/image/Image.h"
#include "scenes/LocalUtil.h"
#include "tests/framework/SceneTestSupport.h"
#include "tests/host/support/HostTestJvm.h"
#include "tests/support/LogCapture.h"

#include <json/writer.h>

#include <string>
#include <utility>
#include <vector>

namespace scenes_test {

using Calls = std::vector<std::string>;

class SceneHelpersTest : public scene_test::FrameworkSceneTest {
protected:
    void SetUp() override {
        FrameworkSceneTest::SetUp();
        hosttest::startHostTestJvm();
        hosttest::scripted::reset();
        hosttest::clearJvmOutput();
        LocalUtil::discardAllPopups();
    }
    void TearDown() override {
        LocalUtil::discardAllPopups();
        EXPECT_EQ(hosttest::jvmOutput().find("WARNING"), std::string::npos)
            << hosttest::jvmOutput();
        FrameworkSceneTest::TearDown();
    }

    // A solid PNG of w x h pixels written as the resource `name`.
    void writePicture(const std::string& name, int w, int h) {
        engine::Image image;
        ASSERT_TRUE(image.initWithPixels(w, h, true, std::vector<uint8_t>(size_t(w) * h * 4, 200)));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(image.encodePng(bytes));
        m_resources.write(name, std::string(bytes.begin(), bytes.end()));
    }

    // Gives the content data a configuration of key-value entries (and no albums).
    static void configure(const std::vector<std::pair<std::string, std::string>>& entries) {
        Json::Value list(Json::arrayValue);
        for (const auto& [key, value] : entries) {
            Json::Value element;
            element["k"] = key;
            element["v"] = value;
            element["vt"] = Json::Value();
            list.append(element);
        }
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        DataManager::shareInstance()->parseData(
            "{\"album_list\": [], \"config\": " + Json::writeString(builder, list) + "}");
    }

    // The host calls made since the last clear, optionally only those starting with `prefix`.
    static Calls calls(const std::string& prefix = {}) {
        Calls out;
        for (const std::string& call : hosttest::scripted::calls())
            if (call.compare(0, prefix.size(), prefix) == 0)
                out.push_back(call);
        return out;
    }

    testing_support::LogCapture m_log;
};

} // namespace scenes_test
