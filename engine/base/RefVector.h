// RefVector<T>: an ordered container that retains every object it holds.
// Used for child lists, action lists and wherever the engine keeps several Ref objects.
#pragma once

#include "engine/base/RefPtr.h"

#include <algorithm>
#include <vector>

namespace engine {

template <typename T>
class RefVector {
public:
    using iterator = typename std::vector<RefPtr<T>>::const_iterator;

    void pushBack(T* object) { m_items.emplace_back(object); }
    void insert(size_t index, T* object) { m_items.emplace(m_items.begin() + index, object); }
    void erase(size_t index) { m_items.erase(m_items.begin() + index); }
    // Removes the first occurrence; false when the object is not held.
    bool eraseObject(const T* object) {
        auto it = std::find_if(m_items.begin(), m_items.end(),
                               [object](const RefPtr<T>& item) { return item.get() == object; });
        if (it == m_items.end())
            return false;
        m_items.erase(it);
        return true;
    }
    void clear() { m_items.clear(); }

    T* at(size_t index) const { return m_items[index].get(); }
    T* front() const { return m_items.front().get(); }
    T* back() const { return m_items.back().get(); }
    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    bool contains(const T* object) const { return indexOf(object) >= 0; }
    long indexOf(const T* object) const {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].get() == object)
                return static_cast<long>(i);
        return -1;
    }
    // A copy that keeps every element alive while the caller walks it (safe against the
    // original being changed during the walk).
    std::vector<RefPtr<T>> snapshot() const { return m_items; }

    iterator begin() const { return m_items.begin(); }
    iterator end() const { return m_items.end(); }
    std::vector<RefPtr<T>>& raw() { return m_items; }

private:
    std::vector<RefPtr<T>> m_items;
};

} // namespace engine
