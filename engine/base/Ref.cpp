/*
 * Keeps a plain, unlocked reference count and deletes the object inside the release that takes it
 * to zero.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

#include <cassert>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(m_referenceCount > 0 && "retain() on an object that was already deleted");
    ++m_referenceCount;
}

void Ref::release() {
    assert(m_referenceCount > 0 && "release() on an object that was already deleted");
    if (--m_referenceCount == 0)
        delete this;
}

Ref* Ref::autorelease() {
    // The count stays unchanged here; the pool's drain makes the matching release.
    AutoreleasePool::current().add(this);
    return this;
}

} // namespace engine
