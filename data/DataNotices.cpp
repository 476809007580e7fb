/*
 * Supplies the behaviour used until another notices object is set: a null lookup yields the key,
 * so callers still get text to show.
 */
#include "data/DataNotices.h"

#include "engine/base/Log.h"
#include "framework/LumoLocalizedString.h"

std::string DataNotices::localizedText(const std::string& key) {
    const char* text = LumoLocalizedString::sharedInstance()->getString(key);
    return text ? text : key;
}

void DataNotices::showToast(const std::string& text, float seconds) {
    engine::logPrint(engine::LogPriority::Debug, "DataManager", "toast: %s (%.1f s)", text.c_str(),
                     static_cast<double>(seconds));
}
