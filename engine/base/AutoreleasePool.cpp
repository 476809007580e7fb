#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {

std::vector<AutoreleasePool*>& poolStack() {
    static std::vector<AutoreleasePool*> stack;
    return stack;
}

} // namespace

AutoreleasePool& AutoreleasePool::processPool() {
    // Sits at the bottom of the stack for the whole run and is never destroyed, so objects
    // still in it at exit are not released into half-destroyed statics.
    static AutoreleasePool* const s_pool = new AutoreleasePool(ProcessPoolTag{});
    return *s_pool;
}

AutoreleasePool& AutoreleasePool::current() {
    processPool();
    return *poolStack().back();
}

AutoreleasePool::AutoreleasePool(ProcessPoolTag) {
    poolStack().push_back(this);
}

AutoreleasePool::AutoreleasePool() {
    processPool();
    poolStack().push_back(this);
}

AutoreleasePool::~AutoreleasePool() {
    drain();
    auto& stack = poolStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

void AutoreleasePool::add(Ref* object) {
    m_objects.push_back(object);
}

void AutoreleasePool::drain() {
    assert(!m_draining && "drain() called from a destructor run by the same drain");
    m_draining = true;
    // Releasing may autorelease further objects into this pool: they are taken in the
    // next drain, not this one.
    std::vector<Ref*> objects;
    objects.swap(m_objects);
    for (Ref* object : objects)
        object->release();
    m_draining = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

} // namespace engine
