// NotificationCenter: process-wide named notifications ("come_to_background", ...).
//
// An observer is a target identity (any pointer, usually the engine::Ref* or object that
// registers), a notification name and a callback. postNotification(name, object) calls every
// observer of that name, in the order they were added, with the object posted. An observer
// added with a sender is called only for posts whose object is that sender.
//
// Changes during a post are safe: an observer removed during a post (by any callback) is not
// called afterwards in that post; an observer added during a post is first called by the
// next post. The posted object is retained for the duration of the post.
//
// The centre keeps no reference to targets or senders: a target removes its observers
// (removeAllObservers(this)) before it is destroyed. Render thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Ref;

using NotificationCallback = std::function<void(Ref* object)>;

// Posted by the application object's lifecycle hooks; scenes observe them to pause and resume.
inline constexpr const char* kComeToBackground = "come_to_background";
inline constexpr const char* kComeToForeground = "come_to_foreground";

class NotificationCenter {
public:
    static NotificationCenter& getInstance();

    // False (nothing changes) when `target` already observes `name`, or on a null target or
    // an empty callback.
    bool addObserver(const void* target, const std::string& name, NotificationCallback callback,
                     const Ref* sender = nullptr);
    void removeObserver(const void* target, const std::string& name);
    // Returns how many observers were removed.
    size_t removeAllObservers(const void* target);
    void postNotification(const std::string& name, Ref* object = nullptr);

    bool hasObserver(const void* target, const std::string& name) const;
    size_t getObserverCount() const { return m_observers.size(); }

    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

private:
    NotificationCenter() = default;
    ~NotificationCenter() = default;

    struct Observer {
        const void* target;
        std::string name;
        NotificationCallback callback;
        const Ref* sender;
        bool removed = false;
    };

    std::vector<std::shared_ptr<Observer>> m_observers;
};

} // namespace engine
