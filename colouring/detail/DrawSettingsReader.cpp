/*
 * Builds the list of menus from JSON while tolerating wrong types everywhere. readDrawSettingsText
 * parses and passes the document to readDrawSettings, which calls readMenu for each object in the
 * settings list and keeps the menus that ended up with tools. Members are looked up through
 * member, and text and list build on it to turn a wrong type into an empty value, so the code
 * above them needs no type checks of its own for members. Problems are logged with the menu's
 * position in the file.
 */
#include "colouring/detail/DrawSettingsReader.h"

#include "engine/base/Log.h"

#include <json/reader.h>

#include <cctype>
#include <memory>

namespace colouring_detail {
namespace {

using Setting = GameDrawSettingManager::Setting;

constexpr const char* kTag = "GameDrawSettingManager";

void warn(const std::string& text) {
    engine::logWrite(engine::LogPriority::Debug, kTag, text);
}

// A member of an object, or null for anything that is not an object (jsoncpp throws on member
// access of other types).
const Json::Value& member(const Json::Value& object, const char* key) {
    // Static because the function returns a reference, which must outlive the call. A missing key
    // and a parent that is not an object look the same to the caller.
    static const Json::Value null;
    if (!object.isObject())
        return null;
    const Json::Value* found = object.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : null;
}

std::string text(const Json::Value& object, const char* key) {
    const Json::Value& value = member(object, key);
    return value.isString() ? value.asString() : std::string();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    const int lower = std::tolower(static_cast<unsigned char>(c));
    // -1 marks a character that is not a digit; 'B' and 'b' both give 11.
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The leading hexadecimal digits of text[at, at + 2), as a number.
uint8_t hexPair(const std::string& text, size_t at) {
    // Stops at the first bad character or at the end of the text: "1g" gives 1, "g1" gives 0, and
    // a position past the end gives 0. Two digits make at most 255, so the cast loses nothing.
    int value = 0;
    for (size_t i = at; i < at + 2 && i < text.size(); ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return static_cast<uint8_t>(value);
}

// Decides only whether a warning is logged; parseToolColor reads the text either way.
bool isWellFormedColor(const std::string& text) {
    if (text.size() != 7 || text[0] != '#')
        return false;
    for (size_t i = 1; i < 7; ++i)
        if (hexDigit(text[i]) < 0)
            return false;
    return true;
}

int brushSize(const Json::Value& menu, size_t index) {
    const Json::Value& value = member(menu, "brush_size");
    // A missing member, a text, 2.5, 0 and -3 all fail the test below and end as 1.
    const int size = value.isInt() ? value.asInt() : 0;
    if (size >= 1)
        return size;
    warn("menu " + std::to_string(index) + ": brush_size is not a positive integer: using 1");
    return 1;
}

// The entries of a list member; nothing for a member that is not an array.
const Json::Value& list(const Json::Value& menu, const char* key, size_t index) {
    static const Json::Value empty(Json::arrayValue);
    const Json::Value& value = member(menu, key);
    if (value.isArray())
        return value;
    // A missing list is normal, since a menu may have only one kind of tool, so only a member of
    // another type is logged.
    if (!value.isNull())
        warn("menu " + std::to_string(index) + ": " + key + " is not a list: no such tools");
    return empty;
}

// Colour tools are read before picture tools, so a colour tool has the same index in toolTypes and
// toolColors. Swapping the two loops would give picture tools the colours of others.
Setting readMenu(const Json::Value& menu, size_t index) {
    Setting setting;
    setting.menuNormal = text(menu, "menu_normal");
    setting.menuSelected = text(menu, "menu_selected");
    setting.effectSound = text(menu, "effect_sound");
    setting.brushSize = brushSize(menu, index);
    for (const Json::Value& tool : list(menu, "color_list", index)) {
        // Skipped before anything is pushed, so the parallel lists stay in step.
        if (!tool.isObject()) {
            warn("menu " + std::to_string(index) + ": a colour tool that is not an object");
            continue;
        }
        const std::string color = text(tool, "color");
        if (!isWellFormedColor(color))
            warn("menu " + std::to_string(index) + ": colour '" + color +
                 "' is not #rrggbb: bad digit pairs read as 0");
        setting.toolTypes.push_back(text(tool, "type"));
        setting.toolImages.push_back(text(tool, "brush_normal"));
        setting.toolColors.push_back(parseToolColor(color));
    }
    for (const Json::Value& tool : list(menu, "file_list", index)) {
        if (!tool.isObject()) {
            warn("menu " + std::to_string(index) + ": a picture tool that is not an object");
            continue;
        }
        setting.toolTypes.push_back(text(tool, "type"));
        setting.toolImages.push_back(text(tool, "sticker_normal"));
    }
    return setting;
}

} // namespace

engine::Color3B parseToolColor(const std::string& text) {
    // The pairs start after the '#': "#ff8000" gives 255, 128, 0, and "#12" gives 18, 0, 0.
    return engine::Color3B{hexPair(text, 1), hexPair(text, 3), hexPair(text, 5)};
}

std::vector<Setting> readDrawSettings(const Json::Value& document) {
    std::vector<Setting> menus;
    const Json::Value& settings = member(document, "settings");
    if (!settings.isArray()) {
        warn("\"settings\" is not a list: no menus");
        return menus;
    }
    for (Json::ArrayIndex i = 0; i < settings.size(); ++i) {
        if (!settings[i].isObject()) {
            warn("menu " + std::to_string(i) + " is not an object: left out");
            continue;
        }
        Setting menu = readMenu(settings[i], i);
        // GameDrawSettingManager::getToolType indexes toolTypes without a check, so a menu without
        // tools must not get through. Menus after a dropped one move up: if menu 1 of three is
        // left out, menu 2 of the file becomes index 1.
        if (menu.toolTypes.empty()) {
            warn("menu " + std::to_string(i) + " has no tools: left out");
            continue;
        }
        menus.push_back(std::move(menu));
    }
    return menus;
}

std::vector<Setting> readDrawSettingsText(const std::string& text) {
    Json::CharReaderBuilder builder;
    // Comments in the text are still accepted; they are just not stored with the values.
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value document;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &document, &errors))
        return {};
    return readDrawSettings(document);
}

} // namespace colouring_detail
