// Internal to engine/actions: the tail of every create() factory.
#pragma once

namespace engine::detail {

// Hands the new action's first reference to the autorelease pool when its initialisation
// succeeded; otherwise frees it and returns nullptr (the initialiser has logged why).
template <typename T>
T* autoreleasedOrNull(T* action, bool initialised) {
    if (!initialised) {
        action->release();
        return nullptr;
    }
    return static_cast<T*>(action->autorelease());
}

} // namespace engine::detail
