/*
 * Holds the process-wide shell pointer, which it does not own: install replaces it, shared returns
 * it.
 */
#include "framework/LumoShellServices.h"

namespace {

LumoShellServices* g_installed = nullptr;

} // namespace

LumoShellServices* LumoShellServices::shared() {
    return g_installed;
}

void LumoShellServices::install(LumoShellServices* services) {
    g_installed = services;
}
