// The autorelease pool: objects whose creator handed over its reference with autorelease().
// The director drains the pool once per frame; tests drain it themselves. Pools nest: a
// ScopedAutoreleasePool pushes a pool that becomes current until the scope ends.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    // The innermost pool (a process-wide pool exists from the start).
    static AutoreleasePool& current();

    void add(Ref* object);
    // Releases every object added so far, once per time it was added.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return m_objects.size(); }

    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

private:
    struct ProcessPoolTag {};
    explicit AutoreleasePool(ProcessPoolTag);
    static AutoreleasePool& processPool();

    std::vector<Ref*> m_objects;
    bool m_draining = false;
};

// A pool that is current for the lifetime of this object and drained when it ends.
class ScopedAutoreleasePool {
public:
    ScopedAutoreleasePool() = default;
    AutoreleasePool& pool() { return m_pool; }

private:
    AutoreleasePool m_pool;
};

} // namespace engine
