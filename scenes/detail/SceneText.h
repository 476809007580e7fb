// Small helpers shared by the navigation scenes: localised texts that are never null (a key
// the strings file lacks shows as the key itself, so a message box's argument list is never
// cut short), and the log line of a screen that is not part of this build yet.
#pragma once

#include "framework/LumoLocalizedString.h"

#include <string>

namespace scenes_detail {

inline std::string localized(const char* key) {
    const char* text = LumoLocalizedString::sharedInstance()->getString(key);
    return text ? std::string(text) : std::string(key);
}

// Logs (debug, under `tag`) that `screen` is not built yet, with what it would have been given.
void logScreenNotBuilt(const char* tag, const std::string& screen, const std::string& details);

} // namespace scenes_detail
