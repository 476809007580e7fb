// Application: the base of the app object. The host creates exactly one, then calls run();
// the engine calls the three lifecycle hooks on the render thread. Reachable everywhere
// through sharedApplication().
#pragma once

#include <string>
#include <vector>

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application object, or nullptr before it was made.
    static Application* sharedApplication();

    // Start-up is done: build the first scene. False ends the run.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Starts the main loop: calls applicationDidFinishLaunching once. The host then calls
    // Director::mainLoop() every frame. Returns the hook's result.
    bool run();
    bool isLaunched() const { return m_launched; }

    // The device language as the engine's language value (see engine/platform/Device.h).
    int getCurrentLanguage() const;
    std::vector<std::string> getPreferredLanguages() const;

private:
    bool m_launched = false;
};

} // namespace engine
