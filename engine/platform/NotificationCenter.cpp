/*
 * Keeps the registered observers in one vector of shared pointers and finds them by scanning it. A
 * post first copies the matching pointers and then runs callbacks from the copy, so a callback may
 * change the vector. Removal erases the vector entry and also sets a flag, which is how a post
 * already under way learns of it.
 */
#include "engine/platform/NotificationCenter.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::getInstance() {
    static NotificationCenter* const s_instance = new NotificationCenter(); // never destroyed
    return *s_instance;
}

bool NotificationCenter::addObserver(const void* target, const std::string& name,
                                     NotificationCallback callback, const Ref* sender) {
    ENGINE_FAIL_IF(!target || !callback, false, "observer of \"%s\" needs a target and a callback",
                   name.c_str());
    // Target and name together form the key; the sender is not part of it. A target observing "x"
    // for one sender is refused a second registration of "x" for another.
    if (hasObserver(target, name))
        return false;
    m_observers.push_back(
        std::make_shared<Observer>(Observer{target, name, std::move(callback), sender}));
    return true;
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [&](const std::shared_ptr<Observer>& observer) {
                                         // The flag must be set inside the predicate: after
                                         // remove_if the tail entries are unspecified and may no
                                         // longer point to the dropped observers.
                                         if (observer->target != target || observer->name != name)
                                             return false;
                                         observer->removed = true; // seen by a running post
                                         return true;
                                     }),
                      m_observers.end());
}

size_t NotificationCenter::removeAllObservers(const void* target) {
    const size_t before = m_observers.size();
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [&](const std::shared_ptr<Observer>& observer) {
                                         if (observer->target != target)
                                             return false;
                                         observer->removed = true;
                                         return true;
                                     }),
                      m_observers.end());
    return before - m_observers.size();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    const RefPtr<Ref> keepAlive(object);
    // The snapshot keeps each observer (and the callback being run) alive even when a
    // callback removes it; later additions are not in it.
    std::vector<std::shared_ptr<Observer>> snapshot;
    // A null sender matches whatever is posted, null included; a set sender is compared by
    // address.
    for (const std::shared_ptr<Observer>& observer : m_observers)
        if (observer->name == name && (!observer->sender || observer->sender == object))
            snapshot.push_back(observer);
    // The flag is read just before each call because an earlier callback may have removed a later
    // observer. Adding that observer again creates a new entry outside this snapshot.
    for (const std::shared_ptr<Observer>& observer : snapshot)
        if (!observer->removed)
            observer->callback(object);
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    return std::any_of(m_observers.begin(), m_observers.end(),
                       [&](const std::shared_ptr<Observer>& observer) {
                           return observer->target == target && observer->name == name;
                       });
}

} // namespace engine
