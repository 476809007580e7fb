/*
 * Builds the text shown after a permission refusal: one line per recognised permission, then the
 * settings hint.
 */
#include "scenes/detail/PermissionRefusal.h"

#include "framework/StringUtil.h"
#include "scenes/detail/SceneText.h"

namespace scenes_detail {

std::string permissionRefusalMessage(const std::string& answer) {
    const size_t colon = answer.find(':');
    // "x:CAMERA" yields "camera" and so the camera line, while an answer without a colon gets the
    // hint alone.
    const std::string names =
        strutil::toLower(colon == std::string::npos ? "" : answer.substr(colon + 1));
    std::string message;
    for (const char* permission : {"camera", "storage"})
        if (names.find(permission) != std::string::npos)
            message += localized(("permission_denied_" + std::string(permission)).c_str()) + "\n";
    return message + localized("permission_denied_settings");
}

} // namespace scenes_detail
