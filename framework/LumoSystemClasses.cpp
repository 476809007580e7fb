/*
 * Holds the one process-wide set of hooks, which install overwrites whole.
 */
#include "framework/LumoSystemClasses.h"

namespace {

LumoSystemClasses& current() {
    // Built on first use, with both hooks null.
    static LumoSystemClasses classes;
    return classes;
}

} // namespace

void LumoSystemClasses::install(const LumoSystemClasses& classes) {
    current() = classes;
}

const LumoSystemClasses& LumoSystemClasses::installed() {
    return current();
}
