// The tail of the widgets' create() factories: hands a freshly made node to the autorelease
// pool when its initialisation succeeded, else releases it and returns nullptr.
#pragma once

namespace widgets_detail {

template <typename T>
T* finishCreate(T* object, bool initialised) {
    if (!initialised) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace widgets_detail
