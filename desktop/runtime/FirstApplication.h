// The class of the application object the first nativeInit makes. The app's own application
// object takes DesktopTestApp's place here: include its header and name it below; it needs a
// default constructor and setEnvJson(text).
#pragma once

#include "desktop/runtime/DesktopTestApp.h"

namespace desktop {

using FirstApplication = DesktopTestApp;

} // namespace desktop
