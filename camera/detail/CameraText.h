// Localised texts of the camera scenes that are never null: a key the strings lack shows as
// the key itself, so a message box's argument list never ends early.
#pragma once

#include "framework/LumoLocalizedString.h"

#include <string>

namespace camera_detail {

inline std::string localized(const char* key) {
    const char* text = LumoLocalizedString::sharedInstance()->getString(key);
    return text ? std::string(text) : std::string(key);
}

} // namespace camera_detail
