// R: accessors for the localisation keys that several screens share, so that a key is spelled
// in one place. Each returns LumoLocalizedString::sharedInstance()->getString(key): the text,
// or nullptr when the loaded files lack the key (callers must cope with nullptr).
// Render thread only.
#pragma once

class R {
public:
    static const char* btn_ok();                 // "btn_ok"
    static const char* alert_title_info();       // "alert_title_info"
    static const char* title_confirm();          // "title_confirm"
    static const char* photo_saved_failed_msg(); // "photo_saved_failed_msg"

private:
    R() = delete;
};
