// DataNotices: how the content data shows what the user must see and gets its localised texts.
// The download queue shows two toasts ("download_data", "download_data_hold") and message
// boxes, and the reminder schedule needs five messages; all are localisation keys. The default
// reads the shared string table (LumoLocalizedString; the key itself when it is absent) and
// writes toasts to the log: the app replaces it with one that shows them (its toast helper).
// Not owned by DataManager; render thread only.
#pragma once

#include <string>

class DataNotices {
public:
    virtual ~DataNotices() = default;
    // The localised text of a key. Default: the shared string table's, else the key.
    virtual std::string localizedText(const std::string& key);
    // Shows `text` as a toast for `seconds`. Default: a log line "toast: <text>".
    virtual void showToast(const std::string& text, float seconds);
};
