// The intro's words for a refused permission check: why the app needs what was refused and
// what to do about it, in the localised texts.
//
// The host answers "check_permission" with "SUCCESS_ALL" or with the refused permissions, as
// "DENIED:camera,storage" (names compared without regard to case; a name that mentions the
// camera or the storage counts as that permission). Each refused one of the two gets its
// reason ("permission_denied_camera", "permission_denied_storage"), one line each, then the
// line that says to allow them in the settings ("permission_denied_settings"); an answer that
// names neither gets that line alone.
#pragma once

#include <string>

namespace scenes_detail {

std::string permissionRefusalMessage(const std::string& answer);

} // namespace scenes_detail
