/*
 * Routes touch events to registered delegates and remembers, per finger, which of them claimed it.
 * A began event goes through beginTouch, which asks the handlers in order and stores the claimers
 * in m_touches; later phases go through routeTouch, which looks those claimers up and passes them
 * to deliver. Host calls are bracketed by beginDispatch and endDispatch, and since delegates may
 * call back in, these brackets can nest. While m_dispatchDepth is above zero, handlers in
 * m_handlers are neither freed nor shifted, which keeps the raw Handler pointers and the loop
 * indexes valid.
 */
#include "engine/input/TouchDispatcher.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

TargetedTouchDelegate::~TargetedTouchDelegate() {
    // Copy: removeDelegate edits the list.
    const std::vector<TouchDispatcher*> dispatchers = m_registeredWith;
    for (TouchDispatcher* dispatcher : dispatchers) {
        logPrint(LogPriority::Error, "engine",
                 "touch delegate %p destroyed while registered: remove it from the touch "
                 "dispatcher before it dies (in onExit)",
                 static_cast<void*>(this));
        dispatcher->removeDelegate(this);
    }
}

TouchDispatcher& TouchDispatcher::getInstance() {
    static TouchDispatcher instance;
    return instance;
}

TouchDispatcher::~TouchDispatcher() {
    // Unlinks the delegates so that their destructors do not reach a dispatcher that is gone.
    removeAllDelegates();
}

// Looks through registered and waiting handlers alike. The argument must not be null: a handler
// removed during a dispatch has a null delegate and would match, so the callers test for null
// first.
TouchDispatcher::Handler*
TouchDispatcher::findHandler(const TargetedTouchDelegate* delegate) const {
    for (const auto* list : {&m_handlers, &m_pending})
        for (const auto& handler : *list)
            if (handler->delegate == delegate)
                return handler.get();
    return nullptr;
}

bool TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    ENGINE_FAIL_IF(!delegate, false, "addTargetedDelegate: no delegate given");
    ENGINE_FAIL_IF(findHandler(delegate), false,
                   "addTargetedDelegate: delegate %p is already registered (was it enabled "
                   "twice?)",
                   static_cast<void*>(delegate));
    // Allocated on its own because claimers store raw Handler pointers, which must stay good when
    // the vector grows or shifts its entries.
    auto handler = std::make_unique<Handler>(Handler{delegate, priority, swallowsTouches});
    delegate->m_registeredWith.push_back(this);
    if (m_dispatchDepth > 0)
        m_pending.push_back(std::move(handler));
    else
        insertHandler(std::move(handler));
    return true;
}

void TouchDispatcher::insertHandler(std::unique_ptr<Handler> handler) {
    // After every handler of the same or a smaller priority: equal priorities keep their order.
    auto at = std::upper_bound(
        m_handlers.begin(), m_handlers.end(), handler->priority,
        [](int priority, const std::unique_ptr<Handler>& h) { return priority < h->priority; });
    m_handlers.insert(at, std::move(handler));
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
    if (!delegate)
        return;
    Handler* handler = findHandler(delegate);
    if (!handler)
        return;
    auto& links = delegate->m_registeredWith;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
    // Has to happen before the handler can be freed, or live touches would keep pointers to it. A
    // delivery already running works on its own list of claimers and relies on the null delegate
    // set below.
    dropClaims(handler);
    auto isHandler = [handler](const std::unique_ptr<Handler>& h) { return h.get() == handler; };
    auto pending = std::find_if(m_pending.begin(), m_pending.end(), isHandler);
    if (pending != m_pending.end()) {
        // Never delivered to, so nothing can be walking it.
        m_pending.erase(pending);
        return;
    }
    handler->delegate = nullptr;
    // During a dispatch the entry stays as a null marker and endDispatch erases it; otherwise
    // nobody is walking the list and it can go at once.
    if (m_dispatchDepth == 0)
        m_handlers.erase(std::find_if(m_handlers.begin(), m_handlers.end(), isHandler));
}

void TouchDispatcher::removeAllDelegates() {
    // Collected first, because removeDelegate may erase from the very lists being walked here.
    std::vector<TargetedTouchDelegate*> delegates;
    for (const auto* list : {&m_handlers, &m_pending})
        for (const auto& handler : *list)
            if (handler->delegate)
                delegates.push_back(handler->delegate);
    for (TargetedTouchDelegate* delegate : delegates)
        removeDelegate(delegate);
}

bool TouchDispatcher::containsDelegate(const TargetedTouchDelegate* delegate) const {
    return delegate && findHandler(delegate);
}

size_t TouchDispatcher::getDelegateCount() const {
    // Waiting handlers can be counted without a test, since removal erases them outright instead
    // of nulling them.
    size_t count = m_pending.size();
    for (const auto& handler : m_handlers)
        if (handler->delegate)
            ++count;
    return count;
}

void TouchDispatcher::dropClaims(const Handler* handler) {
    for (auto& entry : m_touches) {
        auto& claimers = entry.second.claimers;
        claimers.erase(std::remove(claimers.begin(), claimers.end(), handler), claimers.end());
    }
}

void TouchDispatcher::endDispatch() {
    // An inner dispatch leaves the lists alone: the outer one may still be walking m_handlers by
    // index or holding claimers.
    if (--m_dispatchDepth > 0)
        return;
    m_handlers.erase(std::remove_if(m_handlers.begin(), m_handlers.end(),
                                    [](const std::unique_ptr<Handler>& h) { return !h->delegate; }),
                     m_handlers.end());
    // Waiting handlers go in one by one in the order they were added, so those with equal priority
    // keep that order among themselves and behind the older ones.
    std::vector<std::unique_ptr<Handler>> pending;
    pending.swap(m_pending);
    for (auto& handler : pending)
        insertHandler(std::move(handler));
}

Touch* TouchDispatcher::findTouch(int id) const {
    auto it = m_touches.find(id);
    // The pointer is borrowed: m_touches holds the reference and gives it up when the touch ends,
    // so a caller that keeps the touch longer must retain it.
    return it == m_touches.end() ? nullptr : it->second.touch.get();
}

size_t TouchDispatcher::getClaimCount(int id) const {
    auto it = m_touches.find(id);
    return it == m_touches.end() ? 0 : it->second.claimers.size();
}

void TouchDispatcher::beginTouch(int id, Vec2 locationInView) {
    // Comes before the test of m_dispatchEvents, so an old touch is closed for its claimers even
    // while new touches are switched off.
    if (m_touches.count(id)) {
        // The host lost the end of the old touch: close it for its claimers first.
        logPrint(LogPriority::Debug, "engine", "touch %d began while down: cancelling the old one",
                 id);
        routeTouch(id, nullptr, Phase::Cancelled);
    }
    // Nothing is recorded for this finger, so routeTouch finds no entry for its later phases and
    // ignores them, even if dispatch is switched on again before it lifts.
    if (!m_dispatchEvents)
        return;
    // This local reference keeps the touch alive through the loop, even if a nested event erases
    // its entry from m_touches.
    RefPtr<Touch> touch = makeRef<Touch>(id, locationInView);
    // Recorded before any delegate is asked, so findTouch already knows the touch inside
    // onTouchBegan.
    m_touches[id] = LiveTouch{touch, {}};
    // Indexes: m_handlers keeps its shape during the dispatch, only entries may be nulled.
    for (size_t i = 0; i < m_handlers.size(); ++i) {
        Handler* handler = m_handlers[i].get();
        if (!handler->delegate)
            continue;
        const bool claimed = handler->delegate->onTouchBegan(touch);
        if (!claimed)
            continue;
        // Looked up afresh after the callback, which may have changed the map. Comparing the touch
        // as well as the id catches a finger that ended and began again under the same id: that
        // entry belongs to another Touch.
        auto live = m_touches.find(id);
        if (live == m_touches.end() || live->second.touch != touch)
            return; // a nested event already ended this touch
        // A delegate that removed itself while claiming keeps no claim, but its answer still
        // decides whether the touch goes further down.
        if (handler->delegate)
            live->second.claimers.push_back(handler);
        // The handler can still be read after its delegate removed itself, because it is not freed
        // before the dispatch ends.
        if (handler->swallowsTouches)
            return;
    }
}

// Must run inside a dispatch, as its callers ensure: the claimers it hands to deliver stay
// allocated only until the outermost endDispatch.
void TouchDispatcher::routeTouch(int id, const Vec2* locationInView, Phase phase) {
    auto live = m_touches.find(id);
    if (live == m_touches.end())
        return;
    // Holds the touch through the delivery, since the map's own reference goes away when the entry
    // is erased.
    RefPtr<Touch> touch = live->second.touch;
    if (locationInView)
        touch->moveTo(*locationInView);
    if (phase == Phase::Moved) {
        // A copy, because a delegate called here may remove another one, which edits the live
        // list, or end the touch, which destroys it.
        const std::vector<Handler*> claimers = live->second.claimers;
        deliver(touch, claimers, phase);
        return;
    }
    // Ending: the touch leaves the list before anybody hears of it, so that a delegate that
    // looks the id up (or a nested event for it) sees it gone.
    const std::vector<Handler*> claimers = std::move(live->second.claimers);
    m_touches.erase(live);
    deliver(touch, claimers, phase);
}

void TouchDispatcher::deliver(const RefPtr<Touch>& touch, const std::vector<Handler*>& claimers,
                              Phase phase) {
    // Handlers stay allocated until the dispatch ends, so the pointers are valid; a removed one
    // has a null delegate and is skipped.
    for (Handler* handler : claimers) {
        if (!handler->delegate)
            continue;
        if (phase == Phase::Moved) {
            // A nested event may have ended the touch meanwhile.
            auto live = m_touches.find(touch->getId());
            // Ends the whole delivery, not just this claimer's turn: the remaining claimers have
            // already been told of the end. The ending phases need no such test, as routeTouch
            // erased their entry beforehand.
            if (live == m_touches.end() || live->second.touch != touch)
                return;
            handler->delegate->onTouchMoved(touch);
        } else if (phase == Phase::Ended) {
            handler->delegate->onTouchEnded(touch);
        } else {
            handler->delegate->onTouchCancelled(touch);
        }
    }
}

namespace {

bool validTouchArrays(const char* entry, int count, const int* ids, const float* xs,
                      const float* ys) {
    // A bad call is refused as a whole, before any touch is delivered. A count of 0 passes even
    // with null arrays, because the loops then read nothing.
    ENGINE_FAIL_IF(count < 0, false, "%s: negative touch count %d from the host", entry, count);
    ENGINE_FAIL_IF(count > 0 && (!ids || !xs || !ys), false,
                   "%s: %d touches but no id or position arrays from the host", entry, count);
    return true;
}

} // namespace

void TouchDispatcher::handleTouchesBegin(int count, const int* ids, const float* xs,
                                         const float* ys) {
    if (!validTouchArrays("handleTouchesBegin", count, ids, xs, ys))
        return;
    // One dispatch spans the whole batch, so a delegate added while the first of three touches is
    // delivered is not asked about the other two.
    beginDispatch();
    for (int i = 0; i < count; ++i)
        beginTouch(ids[i], {xs[i], ys[i]});
    endDispatch();
}

void TouchDispatcher::routeTouches(const char* entry, int count, const int* ids, const float* xs,
                                   const float* ys, Phase phase) {
    if (!validTouchArrays(entry, count, ids, xs, ys))
        return;
    beginDispatch();
    for (int i = 0; i < count; ++i) {
        // Each touch is moved to its reported position before its phase is delivered, so an ended
        // or cancelled touch shows where the finger was last seen.
        const Vec2 location{xs[i], ys[i]};
        routeTouch(ids[i], &location, phase);
    }
    endDispatch();
}

void TouchDispatcher::handleTouchesMove(int count, const int* ids, const float* xs,
                                        const float* ys) {
    routeTouches("handleTouchesMove", count, ids, xs, ys, Phase::Moved);
}

void TouchDispatcher::handleTouchesEnd(int count, const int* ids, const float* xs,
                                       const float* ys) {
    routeTouches("handleTouchesEnd", count, ids, xs, ys, Phase::Ended);
}

void TouchDispatcher::handleTouchesCancel(int count, const int* ids, const float* xs,
                                          const float* ys) {
    routeTouches("handleTouchesCancel", count, ids, xs, ys, Phase::Cancelled);
}

void TouchDispatcher::handleTouchBegin(int id, float x, float y) {
    // The single-touch calls pass the addresses of their parameters as arrays of length one, so
    // they follow exactly the same path as a batch.
    handleTouchesBegin(1, &id, &x, &y);
}

void TouchDispatcher::handleTouchMove(int id, float x, float y) {
    handleTouchesMove(1, &id, &x, &y);
}

void TouchDispatcher::handleTouchEnd(int id, float x, float y) {
    handleTouchesEnd(1, &id, &x, &y);
}

void TouchDispatcher::handleTouchCancel(int id, float x, float y) {
    handleTouchesCancel(1, &id, &x, &y);
}

void TouchDispatcher::cancelAllTouches() {
    // The ids are copied because routeTouch erases entries from m_touches. An id that a nested
    // event ends in the meantime is simply not found.
    std::vector<int> ids;
    for (const auto& entry : m_touches)
        ids.push_back(entry.first);
    beginDispatch();
    for (int id : ids)
        routeTouch(id, nullptr, Phase::Cancelled);
    endDispatch();
}

} // namespace engine
