// RefPtr<T>: an owning smart pointer for Ref objects (retain on copy, release on destruction).
// Native code outside the scene graph keeps engine objects in RefPtr instead of calling
// retain/release by hand.
#pragma once

#include <utility>

namespace engine {

template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    // Shares ownership: retains `object`.
    RefPtr(T* object) : m_object(object) { // NOLINT: implicit on purpose, like a raw pointer
        if (m_object)
            m_object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }

    // Takes over the reference the caller holds (a freshly constructed object) without
    // retaining again.
    static RefPtr adopt(T* object) {
        RefPtr result;
        result.m_object = object;
        return result;
    }

    void reset() {
        if (m_object)
            std::exchange(m_object, nullptr)->release();
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    operator T*() const { return m_object; } // NOLINT: passes where a raw pointer is wanted

private:
    T* m_object = nullptr;
};

// Makes a new T and owns its first reference.
template <typename T, typename... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

} // namespace engine
