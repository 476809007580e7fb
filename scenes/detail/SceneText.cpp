/*
 * Writes one debug line; with empty details the parentheses are left out and it ends after "yet".
 */
#include "scenes/detail/SceneText.h"

#include "engine/base/Log.h"

namespace scenes_detail {

void logScreenNotBuilt(const char* tag, const std::string& screen, const std::string& details) {
    engine::logWrite(engine::LogPriority::Debug, tag,
                     screen + " is not built yet" + (details.empty() ? "" : " (" + details + ")"));
}

} // namespace scenes_detail
