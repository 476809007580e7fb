/*
 * Cuts the day out of a local date-time text: the host's text is used only if the engine can parse
 * it, otherwise the engine clock's text takes its place.
 */
#include "scenes/LocalDay.h"

#include "engine/platform/Clock.h"
#include "host/ZelGameUtils.h"

#include <algorithm>
#include <cctype>

namespace scenes {

std::string localDayToday() {
    std::string text = ZelGameUtils::getLocalTimeWithDelta(0);
    double unused = 0;
    if (!engine::parseLocalDateTimeText(text, unused))
        text = engine::localDateTimeTextNow();
    return text.substr(0, 8);
}

bool isLocalDay(const std::string& text) {
    return text.size() == 8 && std::all_of(text.begin(), text.end(),
                                           [](unsigned char c) { return std::isdigit(c) != 0; });
}

} // namespace scenes
