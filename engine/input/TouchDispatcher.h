// TouchDispatcher: hands the host's touch events to targeted delegates.
//
// A targeted delegate is registered with a priority (lower numbers are asked first; equal
// priorities keep the order of registration) and a swallow flag. When a finger goes down, the
// delegates are asked in that order through onTouchBegan; a delegate that answers true claims the
// touch and receives its later phases (moved, ended, cancelled). A claiming delegate that
// swallows stops the question there; one that does not swallow lets the delegates below it be
// asked too, so several delegates may claim the same touch. Later phases reach the claimers in
// the order in which they claimed. Touches nobody claimed are followed but delivered to nobody.
//
// Ownership: the dispatcher does not own its delegates. A delegate must remove itself before it
// dies (nodes do so when they leave the stage). As a safety net, a delegate destroyed while still
// registered logs an error and is removed from every dispatcher it is registered with, so it is
// never called afterwards. The dispatcher owns one reference to every live Touch: a touch is made
// when its finger goes down and dropped after its ended or cancelled phase.
//
// Changes during a dispatch: a delegate removed while events are being delivered (by itself or by
// another delegate) is never called again, not even later in the same dispatch; the list itself
// is tidied when the dispatch ends. A delegate added during a dispatch is asked from the next
// event on. Removing a delegate drops its claims without calling it.
//
// Switching dispatch off (the director does so during scene transitions) stops new touches from
// beginning; touches already claimed still reach their claimers, so every claim ends with an
// ended or cancelled phase.
//
// Render thread only: the host's input entry points run there.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {

class TouchDispatcher;

class TargetedTouchDelegate {
public:
    TargetedTouchDelegate() = default;
    TargetedTouchDelegate(const TargetedTouchDelegate&) = delete;
    TargetedTouchDelegate& operator=(const TargetedTouchDelegate&) = delete;
    // Logs an error and unregisters the delegate if it is still registered anywhere.
    virtual ~TargetedTouchDelegate();

    // True claims the touch: its later phases come to this delegate.
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch* touch) { (void)touch; }
    virtual void onTouchEnded(Touch* touch) { (void)touch; }
    virtual void onTouchCancelled(Touch* touch) { (void)touch; }

private:
    friend class TouchDispatcher;
    std::vector<TouchDispatcher*> m_registeredWith;
};

class TouchDispatcher {
public:
    // The process-wide dispatcher that the host's input reaches and the director uses.
    static TouchDispatcher& getInstance();

    TouchDispatcher() = default;
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Registers a delegate; false (and a log line) for none or one already registered.
    bool addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    // Unregisters a delegate and drops its claims; nothing when it is not registered.
    void removeDelegate(TargetedTouchDelegate* delegate);
    void removeAllDelegates();
    // True while the delegate is registered (a registration made during a dispatch included).
    bool containsDelegate(const TargetedTouchDelegate* delegate) const;
    size_t getDelegateCount() const;

    // Host entry points: `count` touches, each with its id and position in view pixels (y down).
    // A began phase for an id that is still down cancels the old touch first. Moved, ended and
    // cancelled phases for ids that are not down are ignored.
    void handleTouchesBegin(int count, const int* ids, const float* xs, const float* ys);
    void handleTouchesMove(int count, const int* ids, const float* xs, const float* ys);
    void handleTouchesEnd(int count, const int* ids, const float* xs, const float* ys);
    void handleTouchesCancel(int count, const int* ids, const float* xs, const float* ys);
    // The same for a single touch.
    void handleTouchBegin(int id, float x, float y);
    void handleTouchMove(int id, float x, float y);
    void handleTouchEnd(int id, float x, float y);
    void handleTouchCancel(int id, float x, float y);
    // Cancels every live touch (the app goes to the background, the surface is lost).
    void cancelAllTouches();

    // Off: new touches are not delivered (see the top of this file). On by default.
    void setDispatchEvents(bool dispatch) { m_dispatchEvents = dispatch; }
    bool isDispatchEvents() const { return m_dispatchEvents; }

    // The touch with this id while its finger is down; none otherwise.
    Touch* findTouch(int id) const;
    size_t getTouchCount() const { return m_touches.size(); }
    // How many delegates currently claim the live touch with this id (0 when it is not down).
    size_t getClaimCount(int id) const;

private:
    struct Handler {
        TargetedTouchDelegate* delegate; // null once removed
        int priority;
        bool swallowsTouches;
    };
    struct LiveTouch {
        RefPtr<Touch> touch;
        std::vector<Handler*> claimers; // in the order they claimed
    };
    enum class Phase { Moved, Ended, Cancelled };

    void beginTouch(int id, Vec2 locationInView);
    // A null location keeps the touch where it is (cancellations made by the dispatcher).
    void routeTouch(int id, const Vec2* locationInView, Phase phase);
    void routeTouches(const char* entry, int count, const int* ids, const float* xs,
                      const float* ys, Phase phase);
    void deliver(const RefPtr<Touch>& touch, const std::vector<Handler*>& claimers, Phase phase);
    void dropClaims(const Handler* handler);
    void insertHandler(std::unique_ptr<Handler> handler);
    void beginDispatch() { ++m_dispatchDepth; }
    void endDispatch();
    Handler* findHandler(const TargetedTouchDelegate* delegate) const;

    // Sorted by priority, equal priorities in registration order. Never reshaped while a
    // dispatch runs: removals null the entry, additions wait in m_pending.
    std::vector<std::unique_ptr<Handler>> m_handlers;
    std::vector<std::unique_ptr<Handler>> m_pending;
    std::map<int, LiveTouch> m_touches;
    int m_dispatchDepth = 0;
    bool m_dispatchEvents = true;
};

} // namespace engine
