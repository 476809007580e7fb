// The built resources of the navigation screens (intro, home, album, parental lock, loading
// popup, button effects) against what their scenes look up: the tagged nodes and menu
// selectors each layout must hold, the auto-play timelines the scenes wait for or rely on,
// button sizes and places that stay on screen and under the top strip on 4:3 and 16:9
// screens, a thumbnail of the panel's size for every catalogue item, number words that fit
// the lock's question in both languages, and every text key the screens read.
#include "engine/image/Image.h"
#include "engine/layout/LayoutOwner.h"
#include "engine/layout/TimelineManager.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Scene.h"
#include "engine/testing/SceneTest.h"
#include "framework/LumoUtil.h"
#include "tests/resources/BuiltResources.h"
#include "tests/resources/TranslatedTexts.h"
#include "widgets/LumoWidgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using resources_test::fileExists;
using resources_test::resourceFolder;
using resources_test::UseBuiltResources;

// Every menu item's selector and every member name, as the reader hands them to a scene.
class RecordingOwner : public engine::LayoutOwner {
public:
    std::vector<std::pair<engine::Node*, std::string>> selectors;
    std::vector<std::pair<engine::Node*, std::string>> memberNames;

    bool assignMemberVariable(engine::Node*, const std::string& name, engine::Node* node) override {
        memberNames.emplace_back(node, name);
        return true;
    }
    engine::MenuHandler resolveMenuSelector(engine::Node*, engine::Node* item,
                                            const std::string& name) override {
        selectors.emplace_back(item, name);
        return engine::MenuHandler();
    }

    std::string selectorOf(engine::Node* item) const {
        for (const auto& [node, name] : selectors)
            if (node == item)
                return name;
        return std::string();
    }
};

engine::Node* findTagged(engine::Node* node, const std::string& tag) {
    if (node->hasTagStr(tag))
        return node;
    for (engine::Node* child : node->getChildren())
        if (engine::Node* found = findTagged(child, tag))
            return found;
    return nullptr;
}

bool isDescendant(engine::Node* node, engine::Node* ancestor) {
    for (engine::Node* up = node ? node->getParent() : nullptr; up; up = up->getParent())
        if (up == ancestor)
            return true;
    return false;
}

// A node's rectangle in the space of `root` (scales and anchors of the chain applied).
engine::Rect rectIn(engine::Node* node, engine::Node* root) {
    engine::Rect rect = node->boundingBox();
    for (engine::Node* up = node->getParent(); up && up != root; up = up->getParent()) {
        const engine::Rect outer = up->boundingBox();
        const float sx = up->getScaleX(), sy = up->getScaleY();
        rect =
            engine::Rect(outer.origin.x + rect.origin.x * sx, outer.origin.y + rect.origin.y * sy,
                         rect.size.width * sx, rect.size.height * sy);
    }
    return rect;
}

engine::Size pictureSize(const std::string& relative) {
    engine::Image image;
    if (!image.initWithFile(resourceFolder() + relative))
        return engine::Size();
    return engine::Size(static_cast<float>(image.width()), static_cast<float>(image.height()));
}

class NavigationResourcesTest : public engine::testkit::SceneTest {
protected:
    int surfaceWidth() const override { return 1024; }
    int surfaceHeight() const override { return 768; }

    void SetUp() override {
        SceneTest::SetUp();
        LumoWidgets::installSystemClasses(); // the files name the widgets' classes
    }

    engine::Node* load(const std::string& file) {
        engine::Node* root = LumoUtil::loadLayout(file, &m_owner, engine::Size(1024, 768));
        EXPECT_NE(root, nullptr) << file;
        if (root)
            m_roots.pushBack(root); // kept past the frames a test may run
        return root;
    }

    UseBuiltResources m_resources;
    RecordingOwner m_owner;
    engine::RefVector<engine::Node> m_roots;
};

constexpr float kMinimumChildButton = 140; // design points a four-year-old's finger can hit

TEST_F(NavigationResourcesTest, HomeButtonsCarryTheirTagsAndSelectorsAndStayInView) {
    engine::Node* top = load("main/main_top.ccbi");
    engine::Node* buttons = load("main/main_buttons.ccbi");
    ASSERT_TRUE(top && buttons);
    // The scene takes the buttons from the last child of the root's last child.
    ASSERT_GT(buttons->getChildrenCount(), 0u);
    engine::Node* holder = buttons->getChildren().back();
    ASSERT_GT(holder->getChildrenCount(), 0u);
    engine::Node* menu = holder->getChildren().back();
    const std::vector<std::string> selectors = {"onPaintClick", "onVideo1Click", "onVideo2Click",
                                                "onVideo3Click", "onCameraClick"};
    const float strip = top->getContentSize().height;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(selectors[i]);
        engine::Node* button = nullptr;
        for (engine::Node* child : menu->getChildren())
            if (child->getTag() == 100 + i)
                button = child;
        ASSERT_NE(button, nullptr) << "no button tagged " << 100 + i;
        EXPECT_NE(dynamic_cast<engine::MenuItem*>(button), nullptr);
        EXPECT_EQ(m_owner.selectorOf(button), selectors[i]);
        const engine::Rect rect = rectIn(button, buttons);
        EXPECT_GE(rect.size.width, kMinimumChildButton);
        EXPECT_GE(rect.size.height, kMinimumChildButton);
        // Screen widths for a fixed design height of 768: 4:3 and 16:9. The buttons are scaled
        // by s and centred vertically; the strip, scaled by s, is pinned to the top.
        for (const float width : {1024.0f, 1366.0f}) {
            SCOPED_TRACE(width);
            const float s = width / 1024;
            const float shift = static_cast<float>(static_cast<int>((0.75f * width - 768) / 2));
            const float bottom = s * rect.getMinY() - shift;
            const float topEdge = s * rect.getMaxY() - shift;
            EXPECT_GE(bottom, 0);
            EXPECT_LE(topEdge, 768 - s * strip) << "under the top strip";
            EXPECT_GE(s * rect.getMinX(), 0);
            EXPECT_LE(s * rect.getMaxX(), width);
        }
    }
    // The top strip's way out of the app: the click command and the more-apps selector.
    engine::Node* kovojump = findTagged(top, "kovojump");
    ASSERT_NE(kovojump, nullptr);
    const auto member = std::find_if(m_owner.memberNames.begin(), m_owner.memberNames.end(),
                                     [&](const auto& entry) { return entry.first == kovojump; });
    ASSERT_NE(member, m_owner.memberNames.end());
    EXPECT_EQ(member->second, "@onClick(kovojump)");
    engine::Node* moreApps = findTagged(top, "moreapps");
    ASSERT_NE(moreApps, nullptr);
    EXPECT_EQ(m_owner.selectorOf(moreApps), "onClickMoreappsBtn");
}

TEST_F(NavigationResourcesTest, EffectsAndSpinnerPlayByThemselves) {
    struct Case {
        const char* file;
        bool loops; // the spinner turns until its popup goes; a burst ends so the scene moves on
    };
    for (const Case& c :
         {Case{"effect/star_ef_1.ccbi", false}, Case{"effect/menu_effect.ccbi", false},
          Case{"main/main_loading.ccbi", true}}) {
        SCOPED_TRACE(c.file);
        engine::Node* root = load(c.file);
        ASSERT_NE(root, nullptr);
        engine::TimelineManager* timelines = engine::TimelineManager::of(root);
        ASSERT_NE(timelines, nullptr);
        const int autoPlay = timelines->getAutoPlayTimeline();
        ASSERT_GE(autoPlay, 0) << "no auto-play timeline";
        const float length = timelines->getTimelineDuration(autoPlay);
        EXPECT_GT(length, 0.2f);
        EXPECT_LT(length, 1.5f) << "a child waits this long after a press";
        EXPECT_EQ(timelines->getChainedTimeline(autoPlay) == autoPlay, c.loops);
    }
}

TEST_F(NavigationResourcesTest, AlbumMenuAndBannerHoldTheirButtons) {
    engine::Node* menu = load("album/album_menu.ccbi");
    engine::Node* banner = load("album/album_banner_new.ccbi");
    ASSERT_TRUE(menu && banner);
    const float height = menu->getContentSize().height;
    for (const char* tag : {"home", "playall", "more"}) {
        SCOPED_TRACE(tag);
        engine::Node* button = findTagged(menu, tag);
        ASSERT_NE(button, nullptr);
        // The menu effect is placed at the button's position in the menu layout's space.
        EXPECT_EQ(button->getParent(), menu);
        const engine::Rect rect = rectIn(button, menu);
        EXPECT_GE(rect.size.width, kMinimumChildButton);
        EXPECT_GE(rect.size.height, kMinimumChildButton);
        // Pinned to the top and scaled by 1366 / 1024 on a 16:9 screen: only the top 576
        // points of the column are on screen there.
        EXPECT_GE(rect.getMinY(), height - 768 * 1024.0f / 1366);
    }
    engine::Node* camera = findTagged(banner, "camera");
    ASSERT_NE(camera, nullptr);
    // The banner sits in the 172 points the list keeps for it, 24 below the list's top.
    EXPECT_LE(banner->getContentSize().height, 172 - 24);
    EXPECT_LE(banner->getContentSize().width, 791 - 2 * 20);
}

TEST_F(NavigationResourcesTest, ItemPanelHasEveryNodeTheAlbumFillsIn) {
    engine::Node* panel = load("album/album_item_panel_base.ccbi");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), engine::Size(237, 178));
    std::map<std::string, engine::Node*> nodes;
    for (const char* tag : {"album_item", "album_frame", "txtAlbumId", "download", "slider",
                            "sliderEmpty", "sliderFill", "sliderGauge", "indiDownload"}) {
        nodes[tag] = findTagged(panel, tag);
        ASSERT_NE(nodes[tag], nullptr) << tag;
    }
    EXPECT_NE(dynamic_cast<engine::Label*>(nodes["txtAlbumId"]), nullptr);
    EXPECT_TRUE(isDescendant(nodes["slider"], nodes["download"]));
    EXPECT_TRUE(isDescendant(nodes["sliderEmpty"], nodes["slider"]));
    EXPECT_TRUE(isDescendant(nodes["sliderFill"], nodes["slider"]));
    EXPECT_NE(dynamic_cast<engine::NineSliceSprite*>(nodes["sliderEmpty"]), nullptr);
    EXPECT_NE(dynamic_cast<engine::NineSliceSprite*>(nodes["sliderFill"]), nullptr);
    // The gauge's width is set to its parent's width times the progress: the parent is the
    // 200-point slider, and the fill lies inside the gauge so that the gauge cuts it.
    EXPECT_EQ(nodes["sliderGauge"]->getParent(), nodes["slider"]);
    EXPECT_TRUE(isDescendant(nodes["sliderFill"], nodes["sliderGauge"]));
    EXPECT_TRUE(nodes["sliderGauge"]->hasClippingArea());
    EXPECT_FALSE(nodes["indiDownload"]->isVisible()) << "shown only while a download runs";
    // A tap on a panel that is not downloaded must not land on the download button.
    const engine::Rect download = rectIn(nodes["download"], panel);
    EXPECT_LT(download.size.width * download.size.height, 237 * 178 / 3);

    // Thumbnails replace the placeholder's texture and keep its rectangle, so every one
    // must have the placeholder's size; one for every album item of the catalogue.
    const engine::Size thumbnail = nodes["album_item"]->getContentSize();
    std::ifstream catalogue(resourceFolder() + "content/config.json");
    ASSERT_TRUE(catalogue.good());
    const std::string text((std::istreambuf_iterator<char>(catalogue)),
                           std::istreambuf_iterator<char>());
    const std::regex idPattern("\"album_item_id\"\\s*:\\s*([0-9]+)");
    std::set<std::string> ids;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), idPattern);
         it != std::sregex_iterator(); ++it)
        ids.insert((*it)[1]);
    EXPECT_GE(ids.size(), 12u);
    for (const std::string& id : ids) {
        const std::string picture = "album/img/album_item/" + id + ".png";
        ASSERT_TRUE(fileExists(picture)) << picture;
        EXPECT_EQ(pictureSize(picture), thumbnail) << picture;
    }
}

// Drawn as the album draws a panel a quarter downloaded: the gauge, a clip layer, shows the
// fill over the first quarter of the track and the empty track after it.
TEST_F(NavigationResourcesTest, PanelGaugeShowsTheProgressItIsGiven) {
    engine::Node* panel = load("album/album_item_panel_base.ccbi");
    ASSERT_NE(panel, nullptr);
    engine::Node* slider = findTagged(panel, "slider");
    engine::Node* gauge = findTagged(panel, "sliderGauge");
    ASSERT_TRUE(slider && gauge);
    const float progress = 0.25f;
    gauge->setContentSize(engine::Size(gauge->getParent()->getContentSize().width * progress,
                                       gauge->getContentSize().height));
    engine::Scene* scene = engine::Scene::create();
    panel->setPosition(engine::Vec2(300, 500));
    scene->addChild(panel);
    director()->runWithScene(scene);
    runFrames(2);
    const engine::Size size = slider->getContentSize();
    const auto pixel = [&](float share) {
        const engine::Vec2 at =
            slider->convertToWorldSpace(engine::Vec2(size.width * share, size.height / 2));
        return engine::Vec2(std::round(at.x), std::round(at.y));
    };
    const engine::Vec2 filled = pixel(0.15f), empty = pixel(0.6f);
    EXPECT_PIXEL_NEAR(int(filled.x), int(filled.y), (engine::Color4B{0x51, 0xcf, 0x66, 255}), 8);
    EXPECT_PIXEL_NEAR(int(empty.x), int(empty.y), (engine::Color4B{255, 255, 255, 255}), 8);
}

TEST_F(NavigationResourcesTest, ParentalLockHasTenDigitKeysAndQuestionThatFits) {
    engine::Node* lock = load("kidslock/kidslock_popup.ccbi");
    ASSERT_NE(lock, nullptr);
    std::multiset<int> digits;
    int closeButtons = 0;
    for (const auto& [item, name] : m_owner.selectors) {
        if (name == "onClickNum") {
            digits.insert(item->getTag());
            EXPECT_GE(item->getContentSize().width, 90) << "key " << item->getTag();
        } else if (name == "onClickClose") {
            ++closeButtons;
        } else {
            ADD_FAILURE() << "a selector the lock does not answer: " << name;
        }
    }
    EXPECT_EQ(digits, (std::multiset<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(closeButtons, 1);
    for (const char* tag : {"inp_1", "inp_2", "inp_3", "wordnum_placeholder"})
        EXPECT_NE(findTagged(lock, tag), nullptr) << tag;

    // The question is three words and two commas side by side, centred on the holder: the
    // widest one must fit the card in every language.
    const float width = lock->getContentSize().width;
    for (const std::string folder : {"", "res-ko/"}) {
        SCOPED_TRACE(folder.empty() ? "base" : folder);
        const engine::Size comma = pictureSize(folder + "kidslock/kidslock_wordnum_comma.png");
        ASSERT_GT(comma.width, 0);
        float widest = 0;
        for (int d = 0; d < 10; ++d) {
            const std::string word = "kidslock/kidslock_wordnum_" + std::to_string(d) + ".png";
            const engine::Size size = pictureSize(folder + word);
            ASSERT_GT(size.width, 0) << folder + word;
            EXPECT_EQ(size.height, comma.height) << word << ": the words share one line";
            widest = std::max(widest, size.width);
            EXPECT_TRUE(fileExists("kidslock/kidslock_num_" + std::to_string(d) + ".png"));
        }
        EXPECT_LE(3 * widest + 2 * comma.width, width - 80);
    }
}

TEST_F(NavigationResourcesTest, CoversMatchTheirDesignSizesAndVideosExist) {
    for (const auto& [file, size] : std::vector<std::pair<std::string, engine::Size>>{
             {"intro_cover/960x640.ccbi", {960, 640}},
             {"intro_cover/1024x768.ccbi", {1024, 768}},
             {"intro_cover/1136x640.ccbi", {1136, 640}}}) {
        SCOPED_TRACE(file);
        engine::Node* cover = load(file);
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(cover->getContentSize(), size);
        for (engine::Node* child : cover->getChildren())
            EXPECT_EQ(rectIn(child, cover).size, size) << "the picture fills the cover";
    }
    for (const char* video : {"intro_cover/intro_16_9.mp4", "intro_cover/intro_19_9.mp4"}) {
        std::ifstream file(resourceFolder() + video, std::ios::binary);
        std::string head(12, '\0');
        ASSERT_TRUE(file.read(&head[0], 12)) << video;
        EXPECT_EQ(head.substr(4, 4), "ftyp") << video;
    }
}

TEST(NavigationStringsTest, EveryTextTheScreensShowIsInBothLanguages) {
    UseBuiltResources resources;
    const char* const keys[] = {"app_title",
                                "btn_ok",
                                "yes",
                                "no",
                                "alert_title_info",
                                "title_confirm",
                                "exit_program",
                                "threeg_download_alert",
                                "network_not_connected",
                                "network_not_good",
                                "download_data",
                                "download_data_hold",
                                "external_storage_exceed_for_download",
                                "download_failed",
                                "review_dlg_msg",
                                "review_dlg_rate",
                                "review_dlg_later",
                                "play_noti_first_song",
                                "play_noti_last_song",
                                "localpush_1day_msg",
                                "localpush_2day_msg",
                                "localpush_3day_msg",
                                "localpush_7day_msg",
                                "localpush_14day_msg",
                                "photo_saved_success_msg",
                                "photo_saved_failed_msg",
                                "camera_access_denied_aos"};
    resources_test::expectTranslatedTexts(
        keys, [](const std::string& english, const std::string& korean) {
            // No escape is left undone: a stray backslash shows on screen.
            EXPECT_EQ(english.find('\\'), std::string::npos);
            EXPECT_EQ(korean.find('\\'), std::string::npos);
        });
}

} // namespace
