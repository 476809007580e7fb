// Reading the drawing settings from a parsed JSON document, with the repairs of
// GameDrawSettingManager.h (menus without tools left out, brush sizes at least 1, colours read
// digit pair by digit pair, entries of the wrong type read as missing). Pure: no files, no
// engine state; every repair is logged under "GameDrawSettingManager". Any thread.
#pragma once

#include "colouring/GameDrawSettingManager.h"

#include <json/value.h>

#include <string>
#include <vector>

namespace colouring_detail {

// The menus of `document`, in file order; empty when it has no usable menu.
std::vector<GameDrawSettingManager::Setting> readDrawSettings(const Json::Value& document);

// Parses JSON text (comments allowed) and reads its menus; empty for text that does not parse.
std::vector<GameDrawSettingManager::Setting> readDrawSettingsText(const std::string& text);

// "#rrggbb": the character at 0 is skipped, each pair read as base 16 up to its first
// non-digit (0 when there is none); missing pairs are 0.
engine::Color3B parseToolColor(const std::string& text);

// The shipped settings file's text, compiled in.
const char* builtInDrawSettingsText();

} // namespace colouring_detail
