// What scenes ask of the application shell: the configuration patch (start it, whether it
// completed, its event popups) and the members of the host's environment document. Declared
// here so that the scene libraries do not link the app's: the shell installs itself while it
// lives, and shared() is nullptr when there is none (as in scene tests). Render thread only.
#pragma once

#include <string>

class LumoShellServices {
public:
    // The installed shell, or nullptr.
    static LumoShellServices* shared();
    // Installs `services` (nullptr: none). The shell installs itself at creation and removes
    // itself when it goes.
    static void install(LumoShellServices* services);

    virtual ~LumoShellServices() = default;

    // Starts a configuration patch run.
    virtual void startPatch() = 0;
    // Whether the last patch run completed.
    virtual bool isPatchComplete() const = 0;
    // Asks the patcher to show its event popups when that is due: whether it asked.
    virtual bool showPatcherEvent() = 0;
    // The environment member's text, or `fallback` (may be null) when it is absent.
    virtual const char* getKey2Str(const std::string& key, const char* fallback) const = 0;
};
