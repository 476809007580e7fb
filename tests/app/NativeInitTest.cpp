// The native-init entry's work: the first call makes the one AppShell from the environment
// document and starts it; a later call (a re-created surface) restores drawing state only.
// Its own binary: the AppShell it makes lives until the process ends.
#include "app/AppNativeInit.h"
#include "app/AppShell.h"
#include "engine/platform/NotificationCenter.h"
#include "tests/scenes/SceneHelpersFixture.h"

#include <gtest/gtest.h>

namespace scenes_test {
namespace {

using NativeInitTest = SceneHelpersTest;

TEST_F(NativeInitTest, FirstCallStartsTheAppAndLaterCallsOnlyRestoreDrawing) {
    int surfaceEvents = 0;
    engine::NotificationCenter::getInstance().addObserver(
        this, "event_come_to_foreground", [&surfaceEvents](engine::Ref*) { ++surfaceEvents; });
    ASSERT_EQ(appNativeInitApplication(), nullptr);

    appNativeInit(1136, 640, "{\"cmsid\": \"cms-7\", \"publishstore\": \"playstore\"}");
    AppShell* app = appNativeInitApplication();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(AppShell::sharedInstance(), app);
    EXPECT_TRUE(app->isLaunched());
    EXPECT_STREQ(app->getKey2Str("publishstore", nullptr), "playstore");
    EXPECT_EQ(director()->getWinSize().width, 1363) << "the frame came from the call";
    EXPECT_NE(director()->getNextScene(), nullptr) << "the intro cover scene is on its way";
    EXPECT_EQ(m_log.texts("main"), (std::vector<std::string>{"nativeInit : first.."}));
    EXPECT_EQ(surfaceEvents, 0);

    appNativeInit(1136, 640, "{\"cmsid\": \"other\"}");
    EXPECT_EQ(appNativeInitApplication(), app) << "no second application object";
    EXPECT_STREQ(app->getKey2Str("cmsid", nullptr), "cms-7") << "the document is not read again";
    EXPECT_EQ(surfaceEvents, 1);
    EXPECT_EQ(m_log.texts("main"),
              (std::vector<std::string>{"nativeInit : first..", "nativeInit : second.."}));
    engine::NotificationCenter::getInstance().removeAllObservers(this);
}

} // namespace
} // namespace scenes_test
