// GameDrawSettingManager: the colouring game's tool menus, read from "config/menu_setting.txt".
//
// Each menu is a list of tools (a type, the picture of its cell and, for colour tools, a
// colour) with one brush size for all of them. The manager keeps, for the whole process, the
// menus, the open menu, the selected tool of each menu and the path of the last saved picture.
// Every drawing operation asks it for the current tool; nobody keeps a copy of the selection.
//
// The file (a JSON object):
//   "settings": [ { "menu_normal", "menu_selected", "effect_sound": texts,
//                   "brush_size": integer,
//                   "color_list": [ { "type", "brush_normal": texts, "color": "#rrggbb" } ],
//                   "file_list":  [ { "type", "sticker_normal": texts } ] } ]
// A menu's tools are its colour tools followed by its picture tools; only colour tools have a
// colour.
//
// What a bad file gives (the app keeps working, nothing reads past a list):
//  - a missing or unreadable file, or one with no usable menu: the menus read before stay;
//    before any were read, the built-in menus (the shipped file's, compiled in) are used;
//  - a menu without tools is left out; a brush size below 1 becomes 1; a colour text that is
//    not "#rrggbb" reads its missing or non-hexadecimal digit pairs as 0; entries of the wrong
//    JSON type read as missing;
//  - menu and tool indexes are clamped to the menus and tools there are; a tool without a
//    colour (a picture tool) reports white, which leaves the paper untinted.
//
// Types are compared without regard to case by the users: "crayon", "brush", "magic_crayon",
// "magic_brush", "eraser". Process-wide singleton, created on first use, never destroyed.
// Render thread only.
#pragma once

#include "engine/base/Types.h"

#include <string>
#include <vector>

class GameDrawSettingManager {
public:
    static constexpr const char* kSettingsFile = "config/menu_setting.txt";

    // One menu (a value: copies are independent).
    struct Setting {
        int brushSize = 1; // the size of every tool of the menu, in canvas units (at least 1)
        std::string menuNormal;
        std::string menuSelected;
        std::string effectSound;
        std::vector<std::string> toolTypes;      // colour tools first, then picture tools
        std::vector<std::string> toolImages;     // parallel to toolTypes
        std::vector<engine::Color3B> toolColors; // one per colour tool

        bool operator==(const Setting& other) const;
        bool operator!=(const Setting& other) const { return !(*this == other); }
    };

    static GameDrawSettingManager* shareInstance();

    // Reads the settings file: true when it gave at least one menu. Every menu's selection
    // starts at tool 1 (the second tool; the first when a menu has only one). On false the
    // menus and selections stay as they were (the built-in menus when there were none).
    bool initSettings();

    int getMenuTotal() const { return static_cast<int>(menus.size()); }
    // Opens `menu`, clamped to the menus there are.
    void setMenuIndex(int menu);
    int getMenuIndex() const { return menuIndex; }
    // Selects `tool` in the open menu, clamped to its tools.
    void setToolIndex(int tool);
    // The open menu's selected tool (0 without menus).
    int getToolIndex() const;
    // A copy of menu `menu` (clamped); an empty menu when there are none.
    Setting getSetting(int menu) const;
    // The selected tool of the open menu: its type ("" without menus), its colour (white for a
    // tool without one) and the menu's brush size (1 without menus).
    std::string getToolType() const;
    engine::Color3B getToolColor() const;
    float getToolSize() const;

    // The full path of the last saved picture; kept across initSettings.
    void setSavePath(const std::string& path) { savePath = path; }
    std::string getSavePath() const { return savePath; }

    // The menus compiled into the program: the shipped settings file.
    static std::vector<Setting> builtInSettings();

private:
    friend class GameDrawSettingManagerTestAccess;
    GameDrawSettingManager() = default;
    // Replaces the menus and starts every menu's selection at tool 1.
    void useMenus(std::vector<Setting> read);
    const Setting* openMenu() const;

    int menuIndex = 0;
    std::vector<int> toolIndexes;
    std::vector<Setting> menus;
    std::string savePath;
};
