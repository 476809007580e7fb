/*
 * Sends a back or menu key to the newest delegate registered before it arrived. Both public
 * dispatch calls end in dispatchKey, which picks the last non-null entry of m_delegates, calls it
 * and tidies the lists when the outermost delivery is over. m_dispatchDepth tells addDelegate and
 * removeDelegate whether a delivery is running, and so whether they may reshape m_delegates. The
 * registration is recorded on both sides, so whichever of dispatcher and delegate dies first can
 * unlink itself from the other.
 */
#include "engine/input/KeypadDispatcher.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

KeypadDelegate::~KeypadDelegate() {
    // Copy: removeDelegate edits the list.
    const std::vector<KeypadDispatcher*> dispatchers = m_registeredWith;
    for (KeypadDispatcher* dispatcher : dispatchers) {
        logPrint(LogPriority::Error, "engine",
                 "keypad delegate %p destroyed while registered: remove it from the keypad "
                 "dispatcher before it dies (in onExit)",
                 static_cast<void*>(this));
        dispatcher->removeDelegate(this);
    }
}

KeypadDispatcher& KeypadDispatcher::getInstance() {
    static KeypadDispatcher instance;
    return instance;
}

KeypadDispatcher::~KeypadDispatcher() {
    // Unlinks the delegates so that their destructors do not reach a dispatcher that is gone.
    removeAllDelegates();
}

bool KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    ENGINE_FAIL_IF(!delegate, false, "keypad addDelegate: no delegate given");
    ENGINE_FAIL_IF(containsDelegate(delegate), false,
                   "keypad addDelegate: delegate %p is already registered (was it enabled "
                   "twice?)",
                   static_cast<void*>(delegate));
    // The back link through which the delegate's destructor finds this dispatcher; removeDelegate
    // takes it out again.
    delegate->m_registeredWith.push_back(this);
    (m_dispatchDepth > 0 ? m_pending : m_delegates).push_back(delegate);
    return true;
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    if (!containsDelegate(delegate))
        return;
    auto& links = delegate->m_registeredWith;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), delegate), m_pending.end());
    if (m_dispatchDepth > 0)
        std::replace(m_delegates.begin(), m_delegates.end(), delegate,
                     static_cast<KeypadDelegate*>(nullptr));
    else
        m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), delegate),
                          m_delegates.end());
}

void KeypadDispatcher::removeAllDelegates() {
    // Works on a copy because removeDelegate edits both lists. Null entries copied during a
    // delivery do no harm: containsDelegate answers false for them.
    std::vector<KeypadDelegate*> delegates = m_delegates;
    delegates.insert(delegates.end(), m_pending.begin(), m_pending.end());
    for (KeypadDelegate* delegate : delegates)
        removeDelegate(delegate);
}

bool KeypadDispatcher::containsDelegate(const KeypadDelegate* delegate) const {
    // Needed because m_delegates can hold nulls during a delivery, and the search would match one
    // of them.
    if (!delegate)
        return false;
    return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end() ||
           std::find(m_pending.begin(), m_pending.end(), delegate) != m_pending.end();
}

size_t KeypadDispatcher::getDelegateCount() const {
    return m_pending.size() + static_cast<size_t>(std::count_if(
                                  m_delegates.begin(), m_delegates.end(),
                                  [](const KeypadDelegate* delegate) { return delegate; }));
}

KeypadDelegate* KeypadDispatcher::getTopDelegate() const {
    // Waiting delegates are newer than everything in m_delegates, so the last of them is the top.
    if (!m_pending.empty())
        return m_pending.back();
    for (auto it = m_delegates.rbegin(); it != m_delegates.rend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

bool KeypadDispatcher::dispatchKey(Key key) {
    // The top delegate that was registered before this key arrived: additions made during a
    // delivery wait for the next key.
    KeypadDelegate* top = nullptr;
    // Skips the nulls left by removals: with [A, B, null] the key goes to B.
    for (auto it = m_delegates.rbegin(); it != m_delegates.rend() && !top; ++it)
        top = *it;
    if (!top)
        return false;
    ++m_dispatchDepth;
    if (key == Key::Back)
        top->onBackClicked();
    else
        top->onMenuClicked();
    // A delegate may cause another key while it handles this one, so just the outermost delivery
    // reshapes the list. Dropping nulls and then appending keeps registration order: [A, null]
    // with C waiting becomes [A, C].
    if (--m_dispatchDepth == 0) {
        m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), nullptr),
                          m_delegates.end());
        m_delegates.insert(m_delegates.end(), m_pending.begin(), m_pending.end());
        m_pending.clear();
    }
    return true;
}

bool KeypadDispatcher::dispatchBackKey() {
    return dispatchKey(Key::Back);
}

bool KeypadDispatcher::dispatchMenuKey() {
    return dispatchKey(Key::Menu);
}

} // namespace engine
