// The fixture of the grown-ups' corner tests: the navigation scenes' fixture (tests/scenes/
// NavigationSceneTest.h: the real director in virtual time, the ScriptedBackend through the
// real JVM, a property store that keeps what is written) with the build's own layouts, pictures
// and English texts (the resource folder is a search path after the test's own folder), the app's
// factories registered, and helpers that press a control of a layout where a finger would.
#pragma once

#include "app/AppScenes.h"
#include "engine/scene/MenuItem.h"
#include "framework/LumoLocalizedString.h"
#include "host/ZelGameWebLog.h"
#include "parents/ParentsCornerScene.h"
#include "parents/ScreenTimeKeeper.h"
#include "scenes/MainScene.h"
#include "scenes/PopupKidsLock.h"
#include "tests/resources/BuiltResources.h"
#include "tests/scenes/NavigationSceneTest.h"

#include <gtest/gtest.h>

#include <string>

namespace parents_test {

using namespace scenes_test;

class ParentsSceneTest : public NavigationSceneTest {
protected:
    void SetUp() override {
        NavigationSceneTest::SetUp();
        engine::FileUtils::getInstance().setSearchPaths(
            {m_resources.fullPath(""), resources_test::resourceFolder()});
        LumoLocalizedString::sharedInstance()->loadXml("strings/strings.xml", std::string());
        connectHomeAndParents();
        // The keeper is process-wide: each test starts without a limit.
        ScreenTimeKeeper::sharedInstance()->setLimitMinutes(0);
    }
    void TearDown() override {
        NavigationSceneTest::TearDown();
        MainScene::setParentsCornerFactory(nullptr);
        ZelGameWebLog::setSendingEnabled(true);
    }

    // Runs `scene` (the first scene, or in place of the running one) and the frames of its entry.
    template <typename SceneType>
    SceneType* show(SceneType* scene) {
        EXPECT_TRUE(scene);
        enterScene(scene);
        runFrames(2);
        return scene;
    }

    // The first menu item under `root` with that selector (and integer tag, unless -1).
    static engine::MenuItem* control(engine::Node* root, const std::string& selector,
                                     int tag = -1) {
        engine::RefVector<engine::MenuItem> items;
        LumoUtil::findAllChildsByClass(root, items, LumoUtil::kUnlimitedDepth, true);
        for (engine::MenuItem* item : items)
            if (item->getSelectorName() == selector && (tag < 0 || item->getTag() == tag))
                return item;
        return nullptr;
    }
    // A tap in the middle of the control, through the touch dispatcher.
    void press(engine::Node* root, const std::string& selector, int tag = -1) {
        engine::MenuItem* item = control(root, selector, tag);
        ASSERT_NE(item, nullptr) << selector << " " << tag;
        const Size size = item->getContentSize();
        tap(item->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        runFrames(1);
    }

    // The running scene once every transition has ended.
    engine::Scene* settledScene() {
        runSeconds(1.0f);
        return director()->getRunningScene();
    }
};

} // namespace parents_test
