// The tail of every create() factory: hands a freshly made object to the autorelease pool when
// its initialisation succeeded, else releases it and returns nullptr.
#pragma once

namespace engine::detail {

template <typename T>
T* finishCreate(T* object, bool initialised) {
    if (!initialised) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace engine::detail
