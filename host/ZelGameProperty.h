// ZelGameProperty: the host's persistent key-value store (flags, counters, time stamps,
// recorded checksums). Every operation is one host call; keys and values pass unchanged.
// When the bridge fails, a set stores nothing and a get returns its fixed failure value
// (false, "", -1, -1.0), not the caller's default. Any thread may call; in practice the
// render thread does.
#pragma once

#include <string>

class ZelGameProperty {
public:
    static ZelGameProperty* sharedInstance();

    static void setBool(const char* key, bool value);
    static void setString(const char* key, const char* value);
    static void setInt(const char* key, int value);
    static void setDouble(const char* key, double value);

    static bool getBool(const char* key, bool defaultValue);                 // failure: false
    static std::string getString(const char* key, const char* defaultValue); // failure: ""
    static int getInt(const char* key, int defaultValue);                    // failure: -1
    static double getDouble(const char* key, double defaultValue);           // failure: -1.0

private:
    ZelGameProperty() = default;
};

// The host calls behind the facade, exported under their plain names. A text result is
// written into `result` (the function itself returns nothing, keeping C linkage clean).
extern "C" {
void ZelGPSetBool(const char* key, bool value);
void ZelGPSetString(const char* key, const char* value);
void ZelGPSetInt(const char* key, int value);
void ZelGPSetDouble(const char* key, double value);
bool ZelGPGetBool(const char* key, bool defaultValue);
int ZelGPGetInt(const char* key, int defaultValue);
double ZelGPGetDouble(const char* key, double defaultValue);
void ZelGPGetString(const char* key, const char* defaultValue, std::string* result);
}
