/*
 * Checks how touches are routed to delegates: who is asked in which order, who keeps a touch after
 * claiming it, and what happens when delegates or touches change while a dispatch is running.
 * Recorders write each call to a shared log, and most tests feed begin, move and end events to the
 * dispatcher and compare the log with the exact expected sequence. Actions attached to a recorder
 * run inside its callbacks, so a test can remove, destroy or add delegates at a chosen point of
 * the dispatch. Claim, touch and delegate counts are checked where the log alone would not show
 * the dispatcher's state.
 */
#include "engine/input/TouchDispatcher.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Touch;
using engine::TouchDispatcher;
using engine::Vec2;
using Log = std::vector<std::string>;

// Writes "<name> <phase> <touch id>" for every call; claims or refuses as told and runs an
// optional action after recording the call.
class Recorder : public engine::TargetedTouchDelegate {
public:
    using Action = std::function<void(Touch*)>;

    Recorder(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}

    // The answer onTouchBegan gives: true claims the touch, so its later phases come to this
    // recorder; false refuses it.
    bool claims = true;
    Action beganAction, movedAction, endedAction;

    bool onTouchBegan(Touch* touch) override {
        record("began", touch);
        if (beganAction)
            beganAction(touch);
        // Read after the action has run, so an action can decide the answer for each touch, as the
        // two-finger test does by position.
        return claims;
    }
    void onTouchMoved(Touch* touch) override {
        record("moved", touch);
        if (movedAction)
            movedAction(touch);
    }
    void onTouchEnded(Touch* touch) override {
        record("ended", touch);
        if (endedAction)
            endedAction(touch);
    }
    void onTouchCancelled(Touch* touch) override { record("cancelled", touch); }

private:
    // The touch id ends the line, so calls for two fingers stay apart in one log: touch 3
    // beginning at L gives "L began 3".
    void record(const char* phase, Touch* touch) {
        m_log.push_back(m_name + " " + phase + " " + std::to_string(touch->getId()));
    }

    std::string m_name;
    Log& m_log;
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    // Creates a recorder owned by the fixture and registers it at once. Each call makes a new
    // object even for a name used before, so the table tests can reuse "A" in every case.
    Recorder& add(const std::string& name, int priority, bool swallows, bool claims = true) {
        m_recorders.push_back(std::make_unique<Recorder>(name, log));
        Recorder& recorder = *m_recorders.back();
        recorder.claims = claims;
        EXPECT_TRUE(dispatcher.addTargetedDelegate(&recorder, priority, swallows));
        return recorder;
    }
    // A whole tap of one finger at one place.
    void tap(int id, float x = 10, float y = 10) {
        dispatcher.handleTouchBegin(id, x, y);
        dispatcher.handleTouchEnd(id, x, y);
    }
    // Hands ownership of a recorder to the caller so that a test can destroy it at a chosen
    // moment. The slot in m_recorders stays behind as a null pointer; a recorder that is not in
    // the list gives nullptr.
    std::unique_ptr<Recorder> take(Recorder& recorder) {
        for (auto& owned : m_recorders)
            if (owned.get() == &recorder)
                return std::move(owned);
        return nullptr;
    }

    // Comes first because the recorders refer to it: members are destroyed in reverse order, so
    // the log outlives them.
    Log log;
    // Declared after the recorders: the dispatcher goes first and unlinks them.
    std::vector<std::unique_ptr<Recorder>> m_recorders;
    TouchDispatcher dispatcher;
};

struct DelegateSetup {
    const char* name;
    int priority;
    bool swallows;
    bool claims;
};

// One registration list and the complete log it must produce. A delegate missing from the log was
// not asked, and one with only a "began" line refused the touch.
struct OrderCase {
    const char* what;
    std::vector<DelegateSetup> delegates; // registered in this order
    Log expected;                         // after one tap of touch 1
};

TEST_F(TouchDispatcherTest, AsksInPriorityOrderAndSwallowsWhatIsClaimed) {
    const std::vector<OrderCase> cases = {
        {"lower priority first, negative before zero",
         {{"A", 5, true, false}, {"B", -1, true, false}, {"C", 3, true, false}},
         {"B began 1", "C began 1", "A began 1"}},
        {"equal priorities keep the order of registration",
         {{"A", 1, true, false},
          {"B", 1, true, false},
          {"C", 0, true, false},
          {"D", 1, true, false}},
         {"C began 1", "A began 1", "B began 1", "D began 1"}},
        {"a swallowing claim stops the lower delegates",
         {{"A", 0, true, true}, {"B", 1, true, true}},
         {"A began 1", "A ended 1"}},
        {"a claim that does not swallow lets the lower delegates claim too",
         {{"A", 0, false, true}, {"B", 1, true, true}, {"C", 2, true, true}},
         {"A began 1", "B began 1", "A ended 1", "B ended 1"}},
        {"a refusal does not swallow, whatever the flag",
         {{"A", 0, true, false}, {"B", 1, true, true}},
         {"A began 1", "B began 1", "B ended 1"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // Recorders of earlier cases stay alive in m_recorders, so they must be unregistered here
        // or they would answer this case's tap as well.
        dispatcher.removeAllDelegates();
        for (const DelegateSetup& setup : c.delegates)
            add(setup.name, setup.priority, setup.swallows, setup.claims);
        tap(1);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(dispatcher.getTouchCount(), 0u);
    }
}

TEST_F(TouchDispatcherTest, RoutesTwoFingersToTheDelegatesThatClaimedThem) {
    Recorder& left = add("L", 0, true);
    add("R", 1, true);
    // L claims only in the left part of the view. Finger 3 at x = 100 is claimed and swallowed, so
    // R is not asked; finger 4 at x = 900 is refused and goes on to R.
    left.beganAction = [&](Touch* t) { left.claims = t->getLocationInView().x < 500; };

    const int ids[] = {3, 4};
    const float downX[] = {100, 900}, downY[] = {50, 60};
    dispatcher.handleTouchesBegin(2, ids, downX, downY);
    EXPECT_EQ(log, (Log{"L began 3", "L began 4", "R began 4"}));
    EXPECT_EQ(dispatcher.getClaimCount(3), 1u);
    EXPECT_EQ(dispatcher.getClaimCount(4), 1u);

    log.clear();
    const float moveX[] = {120, 880}, moveY[] = {70, 80};
    // Each finger goes straight to the delegate that claimed it: L is not offered finger 4 again,
    // although it comes before R.
    dispatcher.handleTouchesMove(2, ids, moveX, moveY);
    dispatcher.handleTouchEnd(4, 870, 90);
    dispatcher.handleTouchMove(3, 130, 75);
    EXPECT_EQ(log, (Log{"L moved 3", "R moved 4", "R ended 4", "L moved 3"}));

    Touch* first = dispatcher.findTouch(3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getStartLocationInView(), Vec2(100, 50));
    // The position before the last move, not the start: finger 3 went from (100, 50) to (120, 70)
    // and then to (130, 75).
    EXPECT_EQ(first->getPreviousLocationInView(), Vec2(120, 70));
    EXPECT_EQ(first->getLocationInView(), Vec2(130, 75));
    EXPECT_EQ(dispatcher.findTouch(4), nullptr);
}

TEST_F(TouchDispatcherTest, EndedTouchCarriesItsLastPositionAndLivesWhileRetained) {
    Recorder& a = add("A", 0, true);
    engine::RefPtr<Touch> kept;
    Vec2 startAtEnd, previousAtEnd, locationAtEnd;
    // Copies the positions during the callback, because the test is about what a delegate sees at
    // that moment. Storing the touch in a RefPtr keeps it alive after the dispatcher has dropped
    // it.
    a.endedAction = [&](Touch* t) {
        kept = t;
        startAtEnd = t->getStartLocationInView();
        previousAtEnd = t->getPreviousLocationInView();
        locationAtEnd = t->getLocationInView();
    };
    dispatcher.handleTouchBegin(1, 10, 20);
    dispatcher.handleTouchMove(1, 30, 40);
    // The end event brings a position of its own. It counts as one more step, so (30, 40) becomes
    // the previous location and (35, 48) the current one.
    dispatcher.handleTouchEnd(1, 35, 48);
    EXPECT_EQ(startAtEnd, Vec2(10, 20));
    EXPECT_EQ(previousAtEnd, Vec2(30, 40));
    EXPECT_EQ(locationAtEnd, Vec2(35, 48));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->getReferenceCount(), 1u); // the dispatcher let go of it
}

// A remover takes out a delegate, possibly itself, in one phase of touch 1. The expected log shows
// that the removed one gets no further call, even later in the same phase.
struct RemovalCase {
    const char* what;
    const char* remover;
    const char* removed;
    const char* phase; // the remover's call in which it removes
    Log expected;      // for touch 1: began, one move, end
};

TEST_F(TouchDispatcherTest, DelegateRemovedDuringDispatchIsNeverCalledAgain) {
    const std::vector<RemovalCase> cases = {
        {"first removes itself while claiming",
         "A",
         "A",
         "began",
         {"A began 1", "B began 1", "C began 1", "B moved 1", "C moved 1", "B ended 1",
          "C ended 1"}},
        {"first removes the last before it is asked",
         "A",
         "C",
         "began",
         {"A began 1", "B began 1", "A moved 1", "B moved 1", "A ended 1", "B ended 1"}},
        {"last removes the first after it claimed",
         "C",
         "A",
         "began",
         {"A began 1", "B began 1", "C began 1", "B moved 1", "C moved 1", "B ended 1",
          "C ended 1"}},
        {"middle removes itself while moving",
         "B",
         "B",
         "moved",
         {"A began 1", "B began 1", "C began 1", "A moved 1", "B moved 1", "C moved 1", "A ended 1",
          "C ended 1"}},
        {"first removes the middle while moving",
         "A",
         "B",
         "moved",
         {"A began 1", "B began 1", "C began 1", "A moved 1", "C moved 1", "A ended 1",
          "C ended 1"}},
        {"first removes the last while ending",
         "A",
         "C",
         "ended",
         {"A began 1", "B began 1", "C began 1", "A moved 1", "B moved 1", "C moved 1", "A ended 1",
          "B ended 1"}},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        dispatcher.removeAllDelegates();
        std::map<std::string, Recorder*> byName;
        // The map's size serves as the priority. It grows with each name, so A is asked before B
        // and B before C. None of them swallows, so all three can claim the same touch.
        for (const char* name : {"A", "B", "C"})
            byName[name] = &add(name, static_cast<int>(byName.size()), false);
        Recorder* removed = byName[c.removed];
        // The target is captured by value, since the action is copied into a recorder and runs
        // during the later handleTouch calls.
        Recorder::Action removal = [&, removed](Touch*) { dispatcher.removeDelegate(removed); };
        // Picks the callback that will do the removal; a phase other than "began" or "moved"
        // selects the ended action.
        Recorder& remover = *byName[c.remover];
        (std::string(c.phase) == "began"   ? remover.beganAction
         : std::string(c.phase) == "moved" ? remover.movedAction
                                           : remover.endedAction) = removal;

        dispatcher.handleTouchBegin(1, 10, 10);
        dispatcher.handleTouchMove(1, 12, 12);
        dispatcher.handleTouchEnd(1, 12, 12);
        EXPECT_EQ(log, c.expected);

        // The list was tidied afterwards: the next touch reaches the other two only.
        EXPECT_FALSE(dispatcher.containsDelegate(removed));
        EXPECT_EQ(dispatcher.getDelegateCount(), 2u);
        log.clear();
        // Cleared so that the second tap tests plain delivery without another removal.
        remover.beganAction = remover.movedAction = remover.endedAction = nullptr;
        tap(2);
        // Two remaining delegates, each with one began and one ended line.
        EXPECT_EQ(log.size(), 4u);
        for (const std::string& line : log)
            EXPECT_NE(line.substr(0, 1), c.removed) << line;
    }
}

TEST_F(TouchDispatcherTest, ClaimOfADelegateThatRemovedItselfIsDroppedButStillSwallows) {
    Recorder& a = add("A", 0, true);
    add("B", 1, true);
    // A still returns true after removing itself. The claim is not kept, so the count is 0, but
    // the touch counts as swallowed: B is not asked, and the end event reaches nobody.
    a.beganAction = [&](Touch*) { dispatcher.removeDelegate(&a); };
    dispatcher.handleTouchBegin(1, 10, 10);
    EXPECT_EQ(dispatcher.getClaimCount(1), 0u);
    dispatcher.handleTouchEnd(1, 10, 10);
    EXPECT_EQ(log, (Log{"A began 1"}));
}

TEST_F(TouchDispatcherTest, DelegateDestroyedByAnotherDuringDispatchIsSkipped) {
    Recorder& a = add("A", 0, false);
    Recorder& b = add("B", 1, false);
    // Moves B out of the fixture so that A's action can destroy it. B comes right after A in
    // priority order, so it dies just before its turn to be asked.
    std::unique_ptr<Recorder> owned = take(b);
    testing_support::LogCapture capture;
    a.beganAction = [&](Touch*) { owned.reset(); };
    tap(1);
    EXPECT_EQ(log, (Log{"A began 1", "A ended 1"}));
    EXPECT_TRUE(capture.containsFragment("destroyed while registered"));
    EXPECT_EQ(dispatcher.getDelegateCount(), 1u);
}

TEST_F(TouchDispatcherTest, DelegateAddedDuringDispatchIsAskedFromTheNextTouchOn) {
    Recorder& a = add("A", 0, false);
    m_recorders.push_back(std::make_unique<Recorder>("D", log));
    Recorder& early = *m_recorders.back();
    m_recorders.push_back(std::make_unique<Recorder>("E", log));
    Recorder& late = *m_recorders.back();
    // Both refuse, so their swallow flags have no effect and A is still reached behind D in the
    // second tap.
    early.claims = late.claims = false;
    a.beganAction = [&](Touch*) {
        // Priorities -1 and 5 put one newcomer before A and one behind it. Even the one behind,
        // whose turn would still come in this dispatch, must wait for the next touch.
        EXPECT_TRUE(dispatcher.addTargetedDelegate(&early, -1, true));
        EXPECT_TRUE(dispatcher.addTargetedDelegate(&late, 5, true));
        // A waiting addition already counts as registered, although it gets no calls yet.
        EXPECT_TRUE(dispatcher.containsDelegate(&early));
        // Runs once only; otherwise the second tap would try to add both delegates again.
        a.beganAction = nullptr;
    };
    tap(1);
    EXPECT_EQ(log, (Log{"A began 1", "A ended 1"}));
    log.clear();
    tap(2);
    EXPECT_EQ(log, (Log{"D began 2", "A began 2", "E began 2", "A ended 2"}));
}

TEST_F(TouchDispatcherTest, DelegateRemovedAndAddedAgainDuringDispatchWaitsForTheNextTouch) {
    Recorder& a = add("A", 0, false);
    Recorder& b = add("B", 1, false);
    a.beganAction = [&](Touch*) {
        dispatcher.removeDelegate(&b);
        // B was still to be asked when it was removed. Coming back with priority 10 does not
        // return it to the running dispatch, so touch 1 passes it by entirely and touch 2 is its
        // first.
        EXPECT_TRUE(dispatcher.addTargetedDelegate(&b, 10, false));
        a.beganAction = nullptr;
    };
    tap(1);
    EXPECT_EQ(log, (Log{"A began 1", "A ended 1"}));
    log.clear();
    tap(2);
    EXPECT_EQ(log, (Log{"A began 2", "B began 2", "A ended 2", "B ended 2"}));
}

TEST_F(TouchDispatcherTest, BeganForALiveIdCancelsTheOldTouchFirst) {
    Recorder& a = add("A", 0, true);
    std::vector<engine::RefPtr<Touch>> seen;
    // Holding both touches keeps the cancelled one readable after the dispatcher drops it. It also
    // keeps its memory occupied, so the comparison of the two pointers below is meaningful.
    a.beganAction = [&](Touch* t) { seen.emplace_back(t); };
    dispatcher.handleTouchBegin(1, 10, 10);
    dispatcher.handleTouchMove(1, 20, 20);
    dispatcher.handleTouchBegin(1, 50, 60);
    EXPECT_EQ(log, (Log{"A began 1", "A moved 1", "A cancelled 1", "A began 1"}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(seen[0]->getLocationInView(), Vec2(20, 20)); // cancelled where it was
    EXPECT_EQ(seen[1]->getStartLocationInView(), Vec2(50, 60));
    EXPECT_EQ(dispatcher.getTouchCount(), 1u);
    EXPECT_EQ(dispatcher.findTouch(1), seen[1].get());
    log.clear();
    dispatcher.handleTouchEnd(1, 50, 60);
    EXPECT_EQ(log, (Log{"A ended 1"}));
}

TEST_F(TouchDispatcherTest, WithDispatchOffNewTouchesStayUndeliveredAndClaimsStillEnd) {
    add("A", 0, true);
    dispatcher.handleTouchBegin(1, 10, 10);
    dispatcher.setDispatchEvents(false);
    // Touch 2 begins while dispatch is off, so nobody claims it and its move and end stay unheard.
    // Touch 1 was claimed before, so A still gets its moved and ended calls and is not left with
    // an open touch.
    dispatcher.handleTouchBegin(2, 30, 30);
    dispatcher.handleTouchMove(2, 35, 35);
    dispatcher.handleTouchMove(1, 15, 15);
    dispatcher.handleTouchEnd(2, 35, 35);
    dispatcher.handleTouchEnd(1, 15, 15);
    EXPECT_EQ(log, (Log{"A began 1", "A moved 1", "A ended 1"}));
    EXPECT_EQ(dispatcher.getTouchCount(), 0u);

    dispatcher.setDispatchEvents(true);
    log.clear();
    tap(2);
    EXPECT_EQ(log, (Log{"A began 2", "A ended 2"}));
}

TEST_F(TouchDispatcherTest, RemovingADelegateDropsItsClaimsSilently) {
    Recorder& a = add("A", 0, false);
    add("B", 1, true);
    dispatcher.handleTouchBegin(1, 10, 10);
    EXPECT_EQ(dispatcher.getClaimCount(1), 2u);
    // Removed between two events rather than inside a callback. A gets neither a cancelled nor an
    // ended call, while B's claim on the same touch goes on.
    dispatcher.removeDelegate(&a);
    EXPECT_EQ(dispatcher.getClaimCount(1), 1u);
    dispatcher.handleTouchEnd(1, 10, 10);
    EXPECT_EQ(log, (Log{"A began 1", "B began 1", "B ended 1"}));
}

TEST_F(TouchDispatcherTest, CancelAllTouchesClosesEveryClaim) {
    add("A", 0, true);
    const int ids[] = {3, 4};
    const float xs[] = {1, 2}, ys[] = {1, 2};
    dispatcher.handleTouchesBegin(2, ids, xs, ys);
    dispatcher.cancelAllTouches();
    // Each open claim is closed with a cancelled call, in the order in which the touches began.
    EXPECT_EQ(log, (Log{"A began 3", "A began 4", "A cancelled 3", "A cancelled 4"}));
    EXPECT_EQ(dispatcher.getTouchCount(), 0u);
}

TEST_F(TouchDispatcherTest, DelegateDestroyedWhileRegisteredIsUnregistered) {
    Recorder& a = add("A", 0, true);
    dispatcher.handleTouchBegin(1, 10, 10);
    testing_support::LogCapture capture;
    // Destroys A while it holds a claim on touch 1, so both the registration and the claim have to
    // disappear with it.
    take(a).reset();
    EXPECT_TRUE(capture.containsFragment("destroyed while registered"));
    EXPECT_EQ(dispatcher.getDelegateCount(), 0u);
    EXPECT_EQ(dispatcher.getClaimCount(1), 0u);
    dispatcher.handleTouchEnd(1, 10, 10); // must not reach the dead delegate
    EXPECT_EQ(log, (Log{"A began 1"}));
}

TEST_F(TouchDispatcherTest, RefusesBadRegistrationsAndBadHostArrays) {
    Recorder& a = add("A", 0, true);
    testing_support::LogCapture capture;
    // A is already registered; another priority and swallow flag do not make it a new
    // registration.
    EXPECT_FALSE(dispatcher.addTargetedDelegate(&a, 3, false));
    EXPECT_FALSE(dispatcher.addTargetedDelegate(nullptr, 0, true));
    EXPECT_EQ(dispatcher.getDelegateCount(), 1u);

    const int ids[] = {1};
    const float xs[] = {5};
    // A negative count and a missing x array are both refused with a message. A count of zero with
    // null arrays must begin no touch either.
    dispatcher.handleTouchesBegin(-1, ids, xs, xs);
    dispatcher.handleTouchesBegin(1, ids, nullptr, xs);
    dispatcher.handleTouchesBegin(0, nullptr, nullptr, nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(dispatcher.getTouchCount(), 0u);
    EXPECT_TRUE(capture.containsFragment("negative touch count"));
    EXPECT_TRUE(capture.containsFragment("no id or position arrays"));
}

// Does without the fixture, whose dispatcher lives until the test is over. The inner block ends
// the dispatcher's life while the delegate is still registered.
TEST(TouchDispatcherLifetime, DispatcherDestroyedFirstLeavesDelegatesUnlinked) {
    Log log;
    auto a = std::make_unique<Recorder>("A", log);
    {
        TouchDispatcher dispatcher;
        dispatcher.addTargetedDelegate(a.get(), 0, true);
    }
    // Starts after the dispatcher is gone, so it catches only what destroying the delegate would
    // log.
    testing_support::LogCapture capture;
    // Nothing to unregister from any more: no error, no access to the dead dispatcher.
    a.reset();
    EXPECT_TRUE(capture.lines().empty());
}

} // namespace
