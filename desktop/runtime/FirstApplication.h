// The class of the application object the first nativeInit makes: the app's own AppShell.
// The desktop test app (DesktopTestApp) takes its place when the host asked for the test
// scene (DesktopRuntime::useTestScene, the launcher's --test-scene) before that first call.
// Both have a default constructor and setEnvJson(text).
#pragma once

#include "app/AppShell.h"
#include "desktop/runtime/DesktopTestApp.h"

namespace desktop {

using FirstApplication = ::AppShell;
using TestApplication = DesktopTestApp;

} // namespace desktop
