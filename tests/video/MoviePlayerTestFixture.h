// The fixture of the player scene tests: the app's scene fixture (tests/support/
// HostedSceneTest.h) with the host's clock answering, strings for the two notices, and small
// control layouts written here (only the tags, sizes and selectors the scene relies on, no
// pictures). The album scene the
// player returns to is a plain recording scene.
#pragma once

#include "data/DataManager.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/scene/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/testing/SceneTest.h"
#include "framework/LumoLocalizedString.h"
#include "framework/LumoUtil.h"
#include "tests/data/support/DataTestFixture.h"
#include "tests/framework/SceneTestSupport.h"
#include "tests/host/support/HostTestJvm.h"
#include "tests/support/HostedSceneTest.h"
#include "video/MoviePlayerScene.h"
#include "video/PlayerExits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace video_test {

namespace scripted = hosttest::scripted;
using Calls = std::vector<std::string>;
using engine::Size;
using engine::Vec2;
using scene_test::LayoutFile;

// The album scenes made by the player's way back.
inline int g_albumScenesMade = 0;
// Counts its calls, so a test can check that the player went back to the album once and not twice.
// The counter is an inline global, shared by all test files that include this header, and SetUp
// sets it back to 0.
inline engine::Scene* makeAlbumStandIn() {
    ++g_albumScenesMade;
    return scene_test::RecordingScene::create();
}

// SetUp prepares what the player reads: clock, album factory, layouts and strings. It does not
// fill the catalogue or create a player, so a test calls parseCatalogue() when it needs packages
// and then start(). The host's reports are sent by hand with prepared(), playing(), completes()
// and fails().
class MoviePlayerTest : public testing_support::HostedSceneTest {
protected:
    // Both widths also go into the bottom layout below, so a test that works out seek positions
    // from them stays in step with the layout. Half way along the track is 400 of these points.
    static constexpr float kSliderWidth = 800; // authored on a bar of 1000 points
    static constexpr float kBarWidth = 1000;

    void SetUp() override {
        HostedSceneTest::SetUp();
        // A fixed answer: two readings of the clock differ by 0 until a test scripts another
        // value.
        scripted::answerDouble("timeFrom1970", 1000.0);
        g_albumScenesMade = 0;
        // The factory is a global pointer. It has to be in place before a player leaves for the
        // album, and onScenesEnded() takes it back.
        video::setAlbumSceneFactory(&makeAlbumStandIn);
        writeControls();
        m_resources.write("strings/strings.xml",
                          "<resources><string name=\"play_noti_first_song\">First "
                          "song</string><string name=\"play_noti_last_song\">Last "
                          "song</string></resources>");
        // Reads the file written just above, so the write has to come first.
        LumoLocalizedString::sharedInstance()->loadXml("strings/strings.xml", std::string());
    }
    void onScenesEnded() override { video::setAlbumSceneFactory(nullptr); }

    // Top bar: pause, play, previous and next items and the lock sprite; bottom bar: the
    // background, the slider (the seek track) with its empty and filled parts, the gauge and
    // the thumb; home: the home item.
    void writeControls() {
        LayoutFile top(1024, 101);
        engine::LayoutDocumentBuilder& t = top.builder();
        // The anchor is the middle of the top edge, so the bar hangs below the point where it is
        // placed. The bottom bar is anchored on its lower edge and stands above its point.
        t.addProperty(0, "anchorPoint", engine::LayoutPoint{0.5f, 1.0f});
        const uint32_t menu = top.node(0, 0, 0, 1024, 101, {}, "Menu");
        // Each pair is the tag that item() searches for and the name of the method the menu item
        // calls. Both have to match the names the player uses.
        const char* items[][2] = {{"btnPause", "onClickPauseBtn"},
                                  {"btnPlay", "onClickPlayBtn"},
                                  {"btnPrev", "onClickPrevBtn"},
                                  {"btnNext", "onClickNextBtn"}};
        // The items start at 200, 300, 400 and 500 and are 80 wide, which leaves 20 points between
        // neighbours, so a press on the centre of one cannot touch the next.
        float x = 200;
        for (const auto& item : items) {
            const uint32_t node = top.node(menu, x, 10, 80, 80, {}, "MenuItem");
            t.addProperty(node, "extTags", t.text(item[0]));
            t.addProperty(node, "selector", engine::LayoutSelector{t.intern(item[1])});
            x += 100;
        }
        // The lock is a sprite outside the menu and has no selector, so nothing in the layout ties
        // a press on it to a method.
        const uint32_t lock = top.node(0, 860, 10, 80, 80, {}, "Sprite");
        t.addProperty(lock, "extTags", t.text("btnLock"));
        top.writeTo(m_resources, MoviePlayerScene::kTopControlsFile);

        LayoutFile bottom(kBarWidth, 101);
        engine::LayoutDocumentBuilder& b = bottom.builder();
        b.addProperty(0, "anchorPoint", engine::LayoutPoint{0.5f, 0.0f});
        const uint32_t bg = bottom.node(0, 0, 0, kBarWidth, 101);
        b.addProperty(bg, "extTags", b.text("bottomControlBG"));
        // The parts below are children of the slider, so their x counts from the start of the
        // track and not from the edge of the bar.
        const uint32_t slider = bottom.node(0, 100, 40, kSliderWidth, 22);
        b.addProperty(slider, "extTags", b.text("slider"));
        const uint32_t empty = bottom.node(slider, 0, 0, kSliderWidth, 22);
        b.addProperty(empty, "extTags", b.text("sliderEmpty"));
        // The filled part and the gauge are written as wide as the whole track. A smaller width
        // seen in a test was therefore set by the player.
        const uint32_t fill = bottom.node(slider, 0, 0, kSliderWidth, 22);
        b.addProperty(fill, "extTags", b.text("sliderFill"));
        const uint32_t gauge = bottom.node(slider, 0, 0, kSliderWidth, 22);
        b.addProperty(gauge, "extTags", b.text("sliderGauge"));
        // With its anchor in the middle and y at 11, half of the track's 22, the thumb is centred
        // on the start of the track. A quarter of the way along is x = 200.
        const uint32_t thumb = bottom.node(slider, 0, 11, 40, 40);
        b.addProperty(thumb, "anchorPoint", engine::LayoutPoint{0.5f, 0.5f});
        b.addProperty(thumb, "extTags", b.text("sliderThumb"));
        bottom.writeTo(m_resources, MoviePlayerScene::kBottomControlsFile);

        LayoutFile home(150, 150);
        engine::LayoutDocumentBuilder& h = home.builder();
        const uint32_t homeMenu = home.node(0, 0, 0, 150, 150, {}, "Menu");
        // The button of 120 points leaves a margin of 15 on each side of the 150-point layout.
        const uint32_t button = home.node(homeMenu, 15, 15, 120, 120, {}, "MenuItem");
        h.addProperty(button, "extTags", h.text("btnHome"));
        h.addProperty(button, "selector", engine::LayoutSelector{h.intern("onClickHomeSceneBtn")});
        home.writeTo(m_resources, MoviePlayerScene::kHomeControlsFile);
    }

    // Three album items with packages (101 to 103) in the catalogue, each at /pkg/<id>.zip.
    void parseCatalogue() {
        std::vector<datatest::Item> items;
        for (int id = 101; id <= 103; ++id) {
            const std::string url = "http://cdn/" + std::to_string(id) + ".zip";
            items.emplace_back(id, url, 100, "c");
            // The answer is keyed by the exact URL given to the item, so both come from the same
            // string: item 102 is found at /pkg/102.zip. The answers are scripted before
            // parseData() runs, ready for whenever a path is asked for.
            scripted::answerStringFor("getFilePathFromUrl", url.c_str(),
                                      ("/pkg/" + std::to_string(id) + ".zip").c_str());
        }
        dm->parseData(datatest::documentWith(items));
    }

    // A player over `ids` from `start`, running with its entry finished and its controls in.
    MoviePlayerScene* start(std::vector<int> ids = {101, 102}, int start = 0,
                            bool albumMode = true) {
        MoviePlayerScene* scene = MoviePlayerScene::create(albumMode, ids, start);
        // ASSERT_TRUE only works in functions that return void, so a failed create is recorded
        // here and null is returned. The caller has to stop on null.
        EXPECT_TRUE(scene);
        if (!scene)
            return nullptr;
        director()->runWithScene(scene);
        runSeconds(0.5f);
        return scene;
    }

    // Takes the middle in the node's own space and converts it through its parents, so the result
    // holds for any anchor, scale or position. The point is in design coordinates; press() and
    // release() turn it into view coordinates.
    static Vec2 centreOf(engine::Node* node) {
        const Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    void press(engine::Node* node, int id = 1) { touchBegin(id, designToView(centreOf(node))); }
    // The centre is worked out again here. If the node has moved since press(), the finger is
    // lifted at the new place.
    void release(engine::Node* node, int id = 1) { touchEnd(id, designToView(centreOf(node))); }
    void tapScreen() {
        // Touch 7 differs from the default id 1 of press(), so a test can tap the screen while a
        // button is held.
        touchBegin(7, designToView(Vec2(512, 384)));
        touchEnd(7, designToView(Vec2(512, 384)));
    }
    static void backKey() { engine::KeypadDispatcher::getInstance().dispatchBackKey(); }

    // Gives null when the tag is not found, and also when it is on another kind of node, such as
    // the lock sprite.
    static engine::MenuItem* item(engine::Node* controls, const char* tag) {
        return dynamic_cast<engine::MenuItem*>(LumoUtil::findFirstChildByTag(controls, tag, true));
    }

    // The player's reports, as the host sends them.
    static constexpr const char* kPlayer = "org/playroom/host/common/MoviePlayerProxy";
    // The arguments follow the signature (ZII)V: a boolean, then two integers. A failed ASSERT
    // leaves only this helper, so the test itself carries on.
    static void prepared(int position, int duration) {
        ASSERT_TRUE(hosttest::fireVoid(kPlayer, "nativeNotifyOnPrepareComplete", "(ZII)V",
                                       {hosttest::CallbackArg::boolean(true),
                                        hosttest::CallbackArg::integer(position),
                                        hosttest::CallbackArg::integer(duration)}));
    }
    static void playing(bool on, int position, int duration) {
        ASSERT_TRUE(hosttest::fireVoid(kPlayer, "nativeNotifyOnPlayingInfo", "(ZII)V",
                                       {hosttest::CallbackArg::boolean(on),
                                        hosttest::CallbackArg::integer(position),
                                        hosttest::CallbackArg::integer(duration)}));
    }
    static void completes() {
        ASSERT_TRUE(hosttest::fireVoid(kPlayer, "nativeNotifyOnMoviePlayerComplete", "()V", {}));
    }
    static void fails() {
        ASSERT_TRUE(hosttest::fireVoid(kPlayer, "nativeNotifyOnMoviePlayerError", "()V", {}));
    }

    // The viewing events sent, each as "<title> <last_act>".
    static Calls viewingEvents() {
        // Walks the host calls in order, keeps the latest title and act, and adds an entry at each
        // sendLog. The two values are not cleared after an entry, so an event sent without one of
        // them repeats the earlier value.
        Calls events;
        std::string title, act;
        for (const std::string& call : scripted::calls()) {
            if (call.rfind("ZelGameWebLog.addLogArgs(\"movie_title\", \"", 0) == 0)
                title = call.substr(41, call.size() - 43);
            else if (call.rfind("ZelGameWebLog.addLogArgs(\"last_act\", \"", 0) == 0)
                act = call.substr(38, call.size() - 40);
            else if (call == "ZelGameWebLog.sendLog(\"movie_play_info\")")
                events.push_back(title + " " + act);
        }
        return events;
    }
    // Reads the stored count, with 0 when nothing has been stored.
    static int playCount() { return ZelGameProperty::getInt(MoviePlayerScene::kPlayCountKey, 0); }
    // Goes by the type of the running scene. g_albumScenesMade tells how many album scenes were
    // made, this one whether such a scene is now running.
    bool onAlbum() const {
        return dynamic_cast<scene_test::RecordingScene*>(director()->getRunningScene()) != nullptr;
    }
};

} // namespace video_test
