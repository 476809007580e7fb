/*
 * Registers the one application object in a file-wide pointer for its lifetime, guards the launch
 * hook so that it runs once, and passes language queries to Device.
 */
#include "engine/app/Application.h"

#include "engine/base/Log.h"
#include "engine/platform/Device.h"

#include <cassert>

namespace engine {
namespace {

Application* g_sharedApplication = nullptr;

} // namespace

Application::Application() {
    assert(!g_sharedApplication && "only one Application may exist");
    g_sharedApplication = this;
}

Application::~Application() {
    // Only the registered object clears the pointer.
    if (g_sharedApplication == this)
        g_sharedApplication = nullptr;
}

Application* Application::sharedApplication() {
    return g_sharedApplication;
}

bool Application::run() {
    ENGINE_FAIL_IF(m_launched, true, "Application::run: the main loop is already started");
    // Set before the hook, so a run() call made from inside it returns true instead of launching
    // again.
    m_launched = true;
    return applicationDidFinishLaunching();
}

int Application::getCurrentLanguage() const {
    return Device::getLanguageValue();
}

std::vector<std::string> Application::getPreferredLanguages() const {
    return Device::getPreferredLanguages();
}

} // namespace engine
