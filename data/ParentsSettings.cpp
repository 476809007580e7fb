/*
 * Keeps each parents' corner choice as a text in the property store and turns it back into a value
 * on every query, with nothing cached between calls. Stored texts are compared exactly, so an
 * unexpected one reads as the default. Usage sharing also has a live switch in ZelGameWebLog: its
 * setter moves both together, and apply() brings the switch in line with the stored text.
 */
#include "data/ParentsSettings.h"

#include "engine/base/Log.h"
#include "host/ZelGameProperty.h"
#include "host/ZelGameWebLog.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

constexpr const char* kTag = "ParentsSettings";

const char* switchText(bool on) {
    return on ? "true" : "false";
}

} // namespace

bool ParentsSettings::isLimitChoice(int minutes) {
    return std::find(std::begin(kLimitChoices), std::end(kLimitChoices), minutes) !=
           std::end(kLimitChoices);
}

int ParentsSettings::getTimeLimitMinutes() {
    const std::string text = ZelGameProperty::getString(kTimeLimitKey, "0");
    // Only the exact decimal text of a choice counts: "15 " or "015" is not what was written.
    for (const int choice : kLimitChoices)
        if (text == std::to_string(choice))
            return choice;
    return 0;
}

void ParentsSettings::setTimeLimitMinutes(int minutes) {
    // Storing 20, say, would read back as 0 and lift the limit, so a refused value leaves the
    // earlier one in force.
    if (!isLimitChoice(minutes)) {
        engine::logPrint(engine::LogPriority::Debug, kTag,
                         "a limit of %d minutes is not one of the choices; the limit stays",
                         minutes);
        return;
    }
    ZelGameProperty::setString(kTimeLimitKey, std::to_string(minutes).c_str());
}

bool ParentsSettings::isWifiOnly() {
    return ZelGameProperty::getString(kWifiOnlyKey, "false") == "true";
}

void ParentsSettings::setWifiOnly(bool on) {
    ZelGameProperty::setString(kWifiOnlyKey, switchText(on));
}

bool ParentsSettings::isUsageSharingOn() {
    return ZelGameProperty::getString(kShareUsageKey, "true") != "false";
}

void ParentsSettings::setUsageSharingOn(bool on) {
    ZelGameProperty::setString(kShareUsageKey, switchText(on));
    ZelGameWebLog::setSendingEnabled(on);
}

void ParentsSettings::apply() {
    ZelGameWebLog::setSendingEnabled(isUsageSharingOn());
}
