// ConfigData: one configuration entry of the document ("k", "v", "vt"). Owned by DataManager;
// replaced by every parse.
#pragma once

#include <string>

struct ConfigData {
    std::string valueType; // "file" for a patched-file descriptor; "" when "vt" is null
    std::string key;       // lower-cased and trimmed; a language variant ends in "-<code>"
    std::string value;     // the value text (for "file": the descriptor's JSON text)
};
