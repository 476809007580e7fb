/*
 * Holds the tool menus together with one open menu and one selected tool per menu, and answers
 * what the current tool is. A read of the settings hands its menus to useMenus, which replaces the
 * list and rebuilds the selections in one go. The setters clamp before they store, and the getters
 * for the current tool start from openMenu, so they also work before initSettings has run.
 * menuIndex indexes both menus and toolIndexes, so the two must keep the same length.
 */
#include "colouring/GameDrawSettingManager.h"

#include "colouring/detail/DrawSettingsReader.h"
#include "engine/base/Log.h"
#include "scenes/LocalUtil.h"

#include <algorithm>

namespace {

constexpr const char* kTag = "GameDrawSettingManager";

// The empty case is handled apart because std::clamp needs low <= high, and count - 1 would be -1.
// With 5 entries, -3 gives 0 and 9 gives 4.
int clampIndex(int index, size_t count) {
    return count == 0 ? 0 : std::clamp(index, 0, static_cast<int>(count) - 1);
}

} // namespace

bool GameDrawSettingManager::Setting::operator==(const Setting& other) const {
    return brushSize == other.brushSize && menuNormal == other.menuNormal &&
           menuSelected == other.menuSelected && effectSound == other.effectSound &&
           toolTypes == other.toolTypes && toolImages == other.toolImages &&
           toolColors == other.toolColors;
}

GameDrawSettingManager* GameDrawSettingManager::shareInstance() {
    static GameDrawSettingManager* instance = new GameDrawSettingManager();
    return instance;
}

std::vector<GameDrawSettingManager::Setting> GameDrawSettingManager::builtInSettings() {
    return colouring_detail::readDrawSettingsText(colouring_detail::builtInDrawSettingsText());
}

bool GameDrawSettingManager::initSettings() {
    Json::Value document;
    std::vector<Setting> read;
    if (!LocalUtil::parseJson(kSettingsFile, document))
        engine::logPrint(engine::LogPriority::Debug, kTag, "%s is missing or not JSON",
                         kSettingsFile);
    else
        read = colouring_detail::readDrawSettings(document);
    // A file that does not parse and one without a usable menu both leave the list empty, so both
    // take the fallback below.
    if (!read.empty()) {
        useMenus(std::move(read));
        return true;
    }
    if (menus.empty()) {
        engine::logWrite(engine::LogPriority::Debug, kTag, "using the built-in menus");
        useMenus(builtInSettings());
    } else {
        engine::logWrite(engine::LogPriority::Debug, kTag, "keeping the menus read before");
    }
    return false;
}

void GameDrawSettingManager::useMenus(std::vector<Setting> read) {
    menus = std::move(read);
    toolIndexes.clear();
    for (const Setting& menu : menus)
        toolIndexes.push_back(clampIndex(1, menu.toolTypes.size()));
    // The open menu outlives a new read: with menu 4 open, a file of three menus leaves menu 2
    // open.
    menuIndex = clampIndex(menuIndex, menus.size());
}

const GameDrawSettingManager::Setting* GameDrawSettingManager::openMenu() const {
    if (menuIndex < 0 || static_cast<size_t>(menuIndex) >= menus.size())
        return nullptr;
    return &menus[static_cast<size_t>(menuIndex)];
}

void GameDrawSettingManager::setMenuIndex(int menu) {
    menuIndex = clampIndex(menu, menus.size());
}

void GameDrawSettingManager::setToolIndex(int tool) {
    if (const Setting* menu = openMenu())
        toolIndexes[static_cast<size_t>(menuIndex)] = clampIndex(tool, menu->toolTypes.size());
}

int GameDrawSettingManager::getToolIndex() const {
    return openMenu() ? toolIndexes[static_cast<size_t>(menuIndex)] : 0;
}

GameDrawSettingManager::Setting GameDrawSettingManager::getSetting(int menu) const {
    if (menus.empty())
        return Setting();
    return menus[static_cast<size_t>(clampIndex(menu, menus.size()))];
}

std::string GameDrawSettingManager::getToolType() const {
    const Setting* menu = openMenu();
    // The index needs no check here: readDrawSettings drops menus without tools, and the stored
    // index was clamped to this menu's list.
    return menu ? menu->toolTypes[static_cast<size_t>(getToolIndex())] : std::string();
}

engine::Color3B GameDrawSettingManager::getToolColor() const {
    const Setting* menu = openMenu();
    const size_t tool = static_cast<size_t>(getToolIndex());
    // toolColors can be shorter than toolTypes. With three colour tools and two picture tools,
    // tool 3 has a type but no colour entry.
    return menu && tool < menu->toolColors.size() ? menu->toolColors[tool]
                                                  : engine::Color3B::white();
}

float GameDrawSettingManager::getToolSize() const {
    const Setting* menu = openMenu();
    return menu ? static_cast<float>(menu->brushSize) : 1.0f;
}
