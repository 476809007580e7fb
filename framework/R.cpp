/*
 * Fetches shared screen texts by key through one helper, which asks the localisation singleton on
 * every call and keeps no copy of the result here.
 */
#include "framework/R.h"

#include "framework/LumoLocalizedString.h"

namespace {

const char* text(const char* key) {
    return LumoLocalizedString::sharedInstance()->getString(key);
}

} // namespace

const char* R::btn_ok() {
    return text("btn_ok");
}

const char* R::alert_title_info() {
    return text("alert_title_info");
}

const char* R::title_confirm() {
    return text("title_confirm");
}

const char* R::photo_saved_failed_msg() {
    return text("photo_saved_failed_msg");
}
