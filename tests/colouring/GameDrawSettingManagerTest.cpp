// The drawing settings: reading menus and tools from "config/menu_setting.txt", the selection
// of each menu, what a damaged file gives, and the built-in menus that match the shipped file.
#include "colouring/GameDrawSettingManager.h"
#include "colouring/detail/DrawSettingsReader.h"
#include "tests/framework/TemporaryResources.h"
#include "tests/resources/BuiltResources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

class GameDrawSettingManagerTestAccess {
public:
    // A manager that never read a file, as at the first use in a process.
    static void forget(GameDrawSettingManager& manager) { manager = GameDrawSettingManager(); }
};

namespace {

using engine::Color3B;
using Setting = GameDrawSettingManager::Setting;

// The first menu lists its picture tool before its colour tools, to show that the order in the
// file does not decide the order of the tools. It also mixes upper and lower case digits and holds
// one colour with digits that are not hexadecimal. The second menu has no images and no sound.
constexpr const char* kTwoMenus = R"({
  "settings": [
    { "menu_normal": "tab_a.png", "menu_selected": "tab_a_on.png", "effect_sound": "a.wav",
      "brush_size": 40,
      "file_list": [ { "type": "magic_crayon", "sticker_normal": "magic.png" } ],
      "color_list": [
        { "type": "crayon", "brush_normal": "red.png", "color": "#ff8000" },
        { "type": "crayon", "brush_normal": "green.png", "color": "#FF8000" },
        { "type": "Eraser", "brush_normal": "eraser.png", "color": "#zz8000" } ] },
    { "brush_size": 60,
      "color_list": [
        { "type": "brush", "brush_normal": "b1.png", "color": "#000000" },
        { "type": "brush", "brush_normal": "b2.png", "color": "#ffffff" },
        { "type": "brush", "brush_normal": "b3.png", "color": "#123456" } ] }
  ]
})";

class GameDrawSettingManagerTest : public ::testing::Test {
protected:
    // The manager is shared by the whole process. Clearing it before and after each test keeps
    // menus from leaking in from other tests or out to them.
    void SetUp() override { GameDrawSettingManagerTestAccess::forget(*manager); }
    void TearDown() override { GameDrawSettingManagerTestAccess::forget(*manager); }
    // Replaces the settings file and reads it again without clearing the manager first, so a
    // second call shows what a failed read leaves in place.
    bool read(const std::string& text) {
        resources.write(GameDrawSettingManager::kSettingsFile, text);
        return manager->initSettings();
    }

    GameDrawSettingManager* manager = GameDrawSettingManager::shareInstance();
    framework_test::TemporaryResources resources;
};

TEST_F(GameDrawSettingManagerTest, MenusListColourToolsThenPictureTools) {
    ASSERT_TRUE(read(kTwoMenus));
    ASSERT_EQ(manager->getMenuTotal(), 2);
    const Setting first = manager->getSetting(0);
    EXPECT_EQ(first.brushSize, 40);
    EXPECT_EQ(first.menuNormal, "tab_a.png");
    EXPECT_EQ(first.menuSelected, "tab_a_on.png");
    EXPECT_EQ(first.effectSound, "a.wav");
    EXPECT_EQ(first.toolTypes,
              (std::vector<std::string>{"crayon", "crayon", "Eraser", "magic_crayon"}));
    EXPECT_EQ(first.toolImages,
              (std::vector<std::string>{"red.png", "green.png", "eraser.png", "magic.png"}));
    // There are three colours for four tools: colours belong to the colour tools, which come
    // first, so the indexes still match and the picture tool at the end has none.
    EXPECT_EQ(first.toolColors, (std::vector<Color3B>{{255, 128, 0}, {255, 128, 0}, {0, 128, 0}}));
    EXPECT_EQ(manager->getMenuIndex(), 0);
    // A newly read menu starts on its second tool, index 1.
    EXPECT_EQ(manager->getToolIndex(), 1);
    EXPECT_EQ(manager->getToolType(), "crayon");
    EXPECT_EQ(manager->getToolSize(), 40.0f);
}

TEST_F(GameDrawSettingManagerTest, ColourTextsAreReadPairByPair) {
    struct Case {
        const char* text;
        Color3B colour;
    };
    // Each pair is read up to its first digit that is not hexadecimal. "1g" gives 1, "zz" gives 0,
    // a lone "f" gives 15 rather than 255, and missing pairs give 0. Digits after the third pair
    // are ignored.
    const Case cases[] = {
        {"#ff8000", {255, 128, 0}},
        {"#FF8000", {255, 128, 0}},
        {"#zz8000", {0, 128, 0}},
        {"#0a0B0c", {10, 11, 12}},
        {"#f", {15, 0, 0}},
        {"#12345", {0x12, 0x34, 5}},
        {"", {0, 0, 0}},
        {"#1g2h3i", {1, 2, 3}},
        {"#ff8000ff", {255, 128, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colouring_detail::parseToolColor(c.text), c.colour) << c.text;
}

TEST_F(GameDrawSettingManagerTest, EachMenuKeepsItsOwnSelectedTool) {
    ASSERT_TRUE(read(kTwoMenus));
    manager->setMenuIndex(1);
    manager->setToolIndex(2);
    EXPECT_EQ(manager->getToolColor(), (Color3B{0x12, 0x34, 0x56}));
    // Both menus are visited again to show that choosing tool 2 in the second left the first on
    // its starting tool, and that the choice itself was kept.
    manager->setMenuIndex(0);
    EXPECT_EQ(manager->getToolIndex(), 1);
    manager->setMenuIndex(1);
    EXPECT_EQ(manager->getToolIndex(), 2);
    EXPECT_EQ(manager->getToolSize(), 60.0f);
}

TEST_F(GameDrawSettingManagerTest, AFileThatCannotBeReadKeepsTheMenusAndSelectionsReadBefore) {
    ASSERT_TRUE(read(kTwoMenus));
    // Menu 1 and tool 0 both differ from the starting selection, menu 0 and tool 1, so a failed
    // read that reset them would be noticed.
    manager->setMenuIndex(1);
    manager->setToolIndex(0);
    manager->setSavePath("/pictures/1.png");
    // The texts go from broken JSON and an empty file through wrong types to an empty list. The
    // last one is well formed, but its single menu has no tools and is left out, so no menu
    // remains.
    const char* damaged[] = {"{ \"settings\": [",
                             "",
                             "[1, 2]",
                             "{\"settings\": 3}",
                             "{\"settings\": []}",
                             "{\"settings\": [{\"brush_size\": 4}]}"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read(text));
        EXPECT_EQ(manager->getMenuTotal(), 2);
        EXPECT_EQ(manager->getMenuIndex(), 1);
        EXPECT_EQ(manager->getToolIndex(), 0);
        EXPECT_EQ(manager->getToolSize(), 60.0f);
    }
    EXPECT_EQ(manager->getSavePath(), "/pictures/1.png");
}

TEST_F(GameDrawSettingManagerTest, WithoutAnyReadableFileTheBuiltInMenusAreUsed) {
    const std::vector<Setting> builtIn = GameDrawSettingManager::builtInSettings();
    ASSERT_FALSE(builtIn.empty());
    // The result is false although the manager is usable afterwards: it tells whether the file was
    // read, not whether there are menus.
    EXPECT_FALSE(manager->initSettings()); // no file at all
    ASSERT_EQ(manager->getMenuTotal(), static_cast<int>(builtIn.size()));
    for (int menu = 0; menu < manager->getMenuTotal(); ++menu)
        EXPECT_EQ(manager->getSetting(menu), builtIn[static_cast<size_t>(menu)]);
    EXPECT_EQ(manager->getToolIndex(), 1);
}

TEST_F(GameDrawSettingManagerTest, TheBuiltInMenusAreTheShippedFile) {
    std::ifstream file(resources_test::resourceFolder() + GameDrawSettingManager::kSettingsFile);
    ASSERT_TRUE(file) << "no shipped settings file in the resource folder";
    std::stringstream text;
    text << file.rdbuf();
    // The text goes straight to the reader and not through the manager, whose fallback to the
    // built-in menus would make the comparison pass even for a damaged file.
    const std::vector<Setting> shipped = colouring_detail::readDrawSettingsText(text.str());
    EXPECT_EQ(shipped, GameDrawSettingManager::builtInSettings());

    // Crayons and brushes, each with ten colours, the eraser and the magic tool.
    ASSERT_EQ(shipped.size(), 2u);
    EXPECT_EQ(shipped[0].brushSize, 40);
    for (const Setting& menu : shipped) {
        ASSERT_EQ(menu.toolTypes.size(), 12u);
        // Ten colours and the eraser make 11 entries. The magic tool, the twelfth, comes without a
        // colour.
        EXPECT_EQ(menu.toolColors.size(), 11u);
        EXPECT_EQ(menu.toolTypes[10], "eraser");
        EXPECT_EQ(menu.toolTypes[11].rfind("magic_", 0), 0u);
    }
}

TEST_F(GameDrawSettingManagerTest, DamagedEntriesAreRepairedOrLeftOut) {
    // Brush sizes below 1 or not integers become 1; a menu without tools is left out; lists
    // and entries of the wrong type read as missing; a one-tool menu selects its only tool.
    ASSERT_TRUE(read(R"({"settings": [
        {"brush_size": 0, "color_list": [{"type": "crayon", "color": "#010203"}]},
        {"brush_size": -5, "color_list": {"type": "crayon"}, "file_list": "x"},
        "not a menu",
        {"brush_size": "big", "color_list": [3, {"type": 7, "brush_normal": [],
                                                 "color": 255}, {"type": "brush"}]},
        {"brush_size": 2.5, "file_list": [{"type": "magic_brush"}]}
    ]})"));
    // Of the five entries three remain. The second loses both of its lists to wrong types and so
    // has no tools, and the plain text is no menu at all.
    ASSERT_EQ(manager->getMenuTotal(), 3);
    const Setting first = manager->getSetting(0);
    EXPECT_EQ(first.brushSize, 1);
    EXPECT_EQ(manager->getToolIndex(), 0);
    EXPECT_EQ(manager->getToolColor(), (Color3B{1, 2, 3}));
    const Setting second = manager->getSetting(1);
    EXPECT_EQ(second.brushSize, 1);
    // The number 3 in the list is dropped, while the object with wrong field types stays as a tool
    // with empty texts and black as its colour.
    EXPECT_EQ(second.toolTypes, (std::vector<std::string>{"", "brush"}));
    EXPECT_EQ(second.toolImages, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(second.toolColors, (std::vector<Color3B>{{0, 0, 0}, {0, 0, 0}}));
    // The size 2.5 is not cut down to 2: a number that is not an integer counts as unusable and
    // gives 1.
    EXPECT_EQ(manager->getSetting(2).brushSize, 1);
}

TEST_F(GameDrawSettingManagerTest, IndexesAreClampedToTheMenusAndTools) {
    ASSERT_TRUE(read(kTwoMenus));
    struct Case {
        int menu;
        int tool;
        int openMenu;
        int selected;
        const char* type;
    };
    // The first menu has four tools, so 99 becomes 3 and -4 becomes 0. Menu 7 becomes 1, the last
    // one, and -1 becomes 0; the tool index then applies to the menu opened that way.
    const Case cases[] = {{0, 3, 0, 3, "magic_crayon"},
                          {0, 99, 0, 3, "magic_crayon"},
                          {0, -4, 0, 0, "crayon"},
                          {7, 1, 1, 1, "brush"},
                          {-1, 2, 0, 2, "Eraser"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu * 100 + c.tool);
        manager->setMenuIndex(c.menu);
        manager->setToolIndex(c.tool);
        EXPECT_EQ(manager->getMenuIndex(), c.openMenu);
        EXPECT_EQ(manager->getToolIndex(), c.selected);
        EXPECT_EQ(manager->getToolType(), c.type);
    }
    // Reading a setting clamps its index too: 9 gives the last menu, 1.
    EXPECT_EQ(manager->getSetting(9), manager->getSetting(1));
    // The picture tool has no colour: white leaves the paper untinted.
    manager->setMenuIndex(0);
    manager->setToolIndex(3);
    EXPECT_EQ(manager->getToolColor(), Color3B::white());
}

} // namespace
