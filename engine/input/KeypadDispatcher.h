// KeypadDispatcher: hands the device's back and menu keys to keypad delegates.
//
// Delegates form a stack: a key goes to the most recently added delegate that is still
// registered, and to nobody else. A popup that registers after the scene below it therefore
// takes the back key; when the popup leaves and the scene registers again, the scene is on top.
//
// Ownership: the dispatcher does not own its delegates. A delegate must remove itself before it
// dies (nodes do so when they leave the stage); one destroyed while still registered logs an
// error and is removed, so it is never called afterwards.
//
// Changes during a dispatch: a delegate removed while a key is being delivered is never called
// again; one added during the delivery takes part from the next key on.
//
// Render thread only.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class KeypadDispatcher;

class KeypadDelegate {
public:
    KeypadDelegate() = default;
    KeypadDelegate(const KeypadDelegate&) = delete;
    KeypadDelegate& operator=(const KeypadDelegate&) = delete;
    // Logs an error and unregisters the delegate if it is still registered anywhere.
    virtual ~KeypadDelegate();

    virtual void onBackClicked() {}
    virtual void onMenuClicked() {}

private:
    friend class KeypadDispatcher;
    std::vector<KeypadDispatcher*> m_registeredWith;
};

class KeypadDispatcher {
public:
    // The process-wide dispatcher that the host's key events reach and the director uses.
    static KeypadDispatcher& getInstance();

    KeypadDispatcher() = default;
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    // Puts a delegate on top; false (and a log line) for none or one already registered.
    bool addDelegate(KeypadDelegate* delegate);
    // Nothing when the delegate is not registered.
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool containsDelegate(const KeypadDelegate* delegate) const;
    size_t getDelegateCount() const;
    // The delegate the next key would reach; none when there is none.
    KeypadDelegate* getTopDelegate() const;

    // Deliver the key to the top delegate; true when a delegate got it.
    bool dispatchBackKey();
    bool dispatchMenuKey();

private:
    enum class Key { Back, Menu };

    bool dispatchKey(Key key);

    // In order of registration, the top last. Never reshaped while a key is being delivered:
    // removals null the entry, additions wait in m_pending.
    std::vector<KeypadDelegate*> m_delegates;
    std::vector<KeypadDelegate*> m_pending;
    int m_dispatchDepth = 0;
};

} // namespace engine
