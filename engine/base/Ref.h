// Reference-counted engine objects.
//
// Every node, texture, action and other shared engine object derives from Ref. A new object
// starts with one reference owned by whoever made it; retain() adds one, release() drops one
// and deletes the object at zero. autorelease() hands the creator's reference to the current
// autorelease pool, which the director drains once per frame, so create() factories can
// return objects that live until the end of the frame unless somebody retains them.
//
// Render thread only: counts are not atomic, like the rest of the scene graph.
#pragma once

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    void release();
    // Moves one reference into the current autorelease pool; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return m_referenceCount; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned m_referenceCount = 1;
};

// Releases and clears a raw owning pointer (nothing when it is null).
template <typename T>
void safeRelease(T*& object) {
    if (object) {
        object->release();
        object = nullptr;
    }
}

// Stores `value` into the owning pointer `slot`, retaining the new value before releasing
// the old one so that assigning an object to itself is safe.
template <typename T, typename U>
void assignRetained(T*& slot, U* value) {
    if (value)
        value->retain();
    if (slot)
        slot->release();
    slot = value;
}

} // namespace engine
