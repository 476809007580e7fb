// The tail of every create() factory of a reference-counted engine object:
//
//   Sprite* Sprite::create() { auto* s = new Sprite(); return finishCreate(s, s->init()); }
//
// hands the new object's first reference to the autorelease pool when its initialisation
// succeeded; otherwise frees it and returns nullptr (the initialiser has logged why).
#pragma once

namespace engine {

template <typename T>
T* finishCreate(T* object, bool initialised) {
    if (!initialised) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace engine
