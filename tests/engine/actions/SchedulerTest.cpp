/*
 * Drives a scheduler through virtual frames of 1/60 s and checks in which frame callbacks fire,
 * with what dt and in what order. `VirtualFrames` raises its frame number before it updates the
 * scheduler, so a callback that asks for the frame gets the one being run. `Recorder` turns those
 * calls into a list that is compared with frame numbers worked out by hand. Later tests change the
 * schedule from inside callbacks, pause targets, scale time and pass bad input. Callbacks capture
 * local variables by reference, so those must outlive the stepping.
 */
#include "engine/actions/Scheduler.h"

#include "tests/engine/actions/VirtualFrames.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::repeatForever;
using engine::Scheduler;
using testing_support::frameDt;
using testing_support::VirtualFrames;

struct Firing {
    int frame;
    float dt;
};

// Records every firing of a timer with the frame it happened in.
struct Recorder {
    // Must be set before the first firing, because the callback dereferences it without a check.
    const VirtualFrames* frames = nullptr;
    std::vector<Firing> firings;
    // The returned callback holds `this`, so the recorder has to stay at the same address for as
    // long as the timer can fire.
    engine::SchedulerCallback callback() {
        return [this](float dt) { firings.push_back({frames->frame(), dt}); };
    }
    std::vector<int> firedFrames() const {
        std::vector<int> result;
        for (const Firing& f : firings)
            result.push_back(f.frame);
        return result;
    }
};

// `scheduler` is declared before `frames`, which keeps its address. With no action manager given,
// a step only updates the scheduler.
class SchedulerTest : public ::testing::Test {
protected:
    Scheduler scheduler;
    VirtualFrames frames{&scheduler, nullptr};
    int targetA = 0, targetB = 0, targetC = 0; // addresses used as targets
};

struct TimerCase {
    const char* name;
    // Zero means a firing in each frame.
    float interval;
    // Counts the runs after the first one: 2 gives three runs and 0 gives a single run.
    unsigned repeat;
    // When not zero, it takes the place of the first interval and is not added to it: interval 0.5
    // with delay 1.0 fires at frames 60, 90 and 120, not first at 90.
    float delay;
    int framesToRun;
    std::vector<int> expectedFrames;
    float firstDt; // dt handed to the first firing
    float laterDt; // dt handed to every later firing
};

TEST_F(SchedulerTest, FiringFramesAndDeltasTable) {
    const float f = frameDt;
    // Expected frames are the due times rounded up to a whole frame. For 0.02 s, which is 1.2
    // frames, firings are due at 1.2, 2.4, 3.6, 4.8 and 6.0, hence frames 2 to 6. For 0.01 s,
    // which is 0.6 frames, they are due at 0.6, 1.2, 1.8 and 2.4, hence 1, 2, 2, 3.
    const TimerCase cases[] = {
        {"once after 0.5 s", 0, 0, 0.5f, 90, {30}, 0.5f, 0},
        {"every frame", 0, repeatForever, 0, 4, {1, 2, 3, 4}, f, f},
        {"every frame, three runs", 0, 2, 0, 10, {1, 2, 3}, f, f},
        {"every frame after a delay", 0, repeatForever, 0.1f, 8, {6, 7, 8}, 0.1f, f},
        {"every 0.5 s", 0.5f, repeatForever, 0, 95, {30, 60, 90}, 0.5f, 0.5f},
        {"every 0.5 s after 1 s, three runs", 0.5f, 2, 1.0f, 200, {60, 90, 120}, 1.0f, 0.5f},
        {"every 0.25 s, twice", 0.25f, 1, 0, 100, {15, 30}, 0.25f, 0.25f},
        // 0.02 s does not divide a frame: the firings stay on the 0.02 grid.
        {"every 0.02 s", 0.02f, repeatForever, 0, 6, {2, 3, 4, 5, 6}, 0.02f, 0.02f},
        // Shorter than a frame: catches up, several firings in one frame.
        {"every 0.01 s, four runs", 0.01f, 3, 0, 10, {1, 2, 2, 3}, 0.01f, 0.01f},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scheduler for each case, since the cases share one key and target, and scheduling
        // a key that still exists would only change its interval.
        Scheduler local;
        VirtualFrames localFrames(&local, nullptr);
        Recorder recorder;
        recorder.frames = &localFrames;
        local.schedule(recorder.callback(), &targetA, c.interval, c.repeat, c.delay, false, "t");
        localFrames.step(c.framesToRun);
        EXPECT_EQ(recorder.firedFrames(), c.expectedFrames);
        for (size_t i = 0; i < recorder.firings.size(); ++i)
            EXPECT_NEAR(recorder.firings[i].dt, i == 0 ? c.firstDt : c.laterDt, 1e-5) << i;
        // Each finite case is stepped past its last run, so its timer must be gone by now, while
        // the endless ones must still be there.
        const bool finite = c.repeat != repeatForever;
        EXPECT_EQ(local.isScheduled("t", &targetA), !finite);
    }
}

TEST_F(SchedulerTest, GridDoesNotDriftOverManyFrames) {
    Recorder every002;
    every002.frames = &frames;
    Recorder every01;
    every01.frames = &frames;
    scheduler.schedule(every002.callback(), &targetA, 0.02f, false, "fine");
    scheduler.schedule(every01.callback(), &targetA, 0.1f, false, "coarse");
    frames.step(600); // 10 s
    // 10 s divided by 0.02 s. If each wait were counted from the frame of the last firing, 1.2
    // frames would round up to 2 each time and only 300 firings would happen.
    EXPECT_EQ(every002.firings.size(), 500u);
    // Fatal on a wrong count, because the next line reads the last element.
    ASSERT_EQ(every01.firings.size(), 100u);
    EXPECT_EQ(every01.firings.back().frame, 600);
}

TEST_F(SchedulerTest, LongStepCatchesUpEveryFiring) {
    Recorder recorder;
    recorder.frames = &frames;
    scheduler.schedule(recorder.callback(), &targetA, 0.25f, 5, 0, false, "t");
    // Updates the scheduler directly with one long step instead of 60 frames. Four intervals of
    // 0.25 s fit in it, and each firing is handed its own interval as dt, not the whole second.
    scheduler.update(1.0f);
    ASSERT_EQ(recorder.firings.size(), 4u);
    for (const Firing& firing : recorder.firings)
        EXPECT_FLOAT_EQ(firing.dt, 0.25f);
    // Another four intervals pass, but only two of the six runs are left.
    scheduler.update(1.0f);
    EXPECT_EQ(recorder.firings.size(), 6u); // repeat 5: six runs in all, then gone
    EXPECT_FALSE(scheduler.isScheduled("t", &targetA));
}

TEST_F(SchedulerTest, SchedulingAnExistingKeyChangesOnlyItsInterval) {
    int first = 0, second = 0;
    scheduler.schedule([&](float) { ++first; }, &targetA, 0.5f, false, "t");
    // The key "t" is taken on this target, so the new callback is dropped and only the 0.25 s
    // interval is applied.
    scheduler.schedule([&](float) { ++second; }, &targetA, 0.25f, false, "t");
    frames.step(30);
    EXPECT_EQ(first, 2); // the first callback, now every 0.25 s (at frames 15 and 30)
    EXPECT_EQ(second, 0);
    // The same key on another target is another timer.
    scheduler.schedule([&](float) { ++second; }, &targetB, 0, false, "t");
    frames.step(1);
    EXPECT_EQ(second, 1);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenInSchedulingOrderBeforeTimers) {
    std::vector<std::string> order;
    // Only the addresses matter. The values are never set or read.
    int targets[6];
    const std::pair<int, const char*> updates[] = {
        {5, "p5"}, {-1, "m1-first"}, {0, "z-first"}, {0, "z-second"}, {-1, "m1-second"}};
    // Scheduled before the updates, yet expected last, which shows that timers run after updates
    // whatever the order of the calls.
    scheduler.schedule([&](float) { order.push_back("timer"); }, &targets[5], 0, false, "t");
    for (size_t i = 0; i < 5; ++i) {
        // A local copy that the lambda captures by value, since the callbacks run after this loop
        // has ended.
        const char* name = updates[i].second;
        scheduler.scheduleUpdate(&targets[i], updates[i].first, false,
                                 [&order, name](float) { order.push_back(name); });
    }
    frames.step(1);
    const std::vector<std::string> expected = {"m1-first", "m1-second", "z-first",
                                               "z-second", "p5",        "timer"};
    EXPECT_EQ(order, expected);

    // Rescheduling an update replaces it: it moves behind its new priority's peers.
    order.clear();
    // `targets[1]` held "m1-first" at priority -1. Its old entry must vanish from the front, and
    // the new one must line up behind both "z" updates.
    scheduler.scheduleUpdate(&targets[1], 0, false, [&](float) { order.push_back("moved"); });
    frames.step(1);
    const std::vector<std::string> afterMove = {"m1-second", "z-first", "z-second",
                                                "moved",     "p5",      "timer"};
    EXPECT_EQ(order, afterMove);
}

TEST_F(SchedulerTest, RemovalDuringAStepIsNeverCalledAgain) {
    std::vector<std::string> calls;
    // A timer that unschedules itself on its third run.
    int selfRuns = 0;
    scheduler.schedule(
        [&](float) {
            calls.push_back("self");
            // Unscheduling from inside the timer's own callback: the third run still completes,
            // and there is no fourth in frame 4.
            if (++selfRuns == 3)
                scheduler.unschedule("self", &targetA);
        },
        &targetA, 0, false, "self");
    // An update that removes a later update and a later timer in the same step.
    scheduler.scheduleUpdate(&targetB, 0, false, [&](float) {
        calls.push_back("remover");
        // In frame 2 the remover runs first, at priority 0. The victim update at priority 1 and
        // the victim timer are both still due in that same step and must be skipped.
        if (frames.frame() == 2) {
            scheduler.unscheduleUpdate(&targetC);
            scheduler.unschedule("victim", &targetC);
        }
    });
    scheduler.scheduleUpdate(&targetC, 1, false, [&](float) { calls.push_back("victimUpdate"); });
    scheduler.schedule([&](float) { calls.push_back("victim"); }, &targetC, 0, false, "victim");

    frames.step(4);
    const std::vector<std::string> expected = {
        "remover", "victimUpdate", "self", "victim", // frame 1
        "remover", "self",                           // frame 2: victims removed by the update
        "remover", "self",                           // frame 3: self removes itself
        "remover",                                   // frame 4
    };
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(scheduler.isScheduled("self", &targetA));
    EXPECT_FALSE(scheduler.isUpdateScheduled(&targetC));
}

TEST_F(SchedulerTest, EntriesAddedDuringAStepRunFromTheNextStep) {
    std::vector<int> addedFrames;
    bool added = false;
    scheduler.schedule(
        [&](float) {
            // The adder fires in each of the three frames. The flag limits it to adding the two
            // entries once, in frame 1.
            if (added)
                return;
            added = true;
            scheduler.schedule([&](float) { addedFrames.push_back(frames.frame()); }, &targetB, 0,
                               false, "later");
            // An update of lower priority than any other is parked, not run this step.
            scheduler.scheduleUpdate(&targetC, -100, false,
                                     [&](float) { addedFrames.push_back(-frames.frame()); });
        },
        &targetA, 0, false, "adder");
    frames.step(3);
    // Negative numbers mark the update and positive ones the timer. Neither has an entry for frame
    // 1, in which they were added. From frame 2 on, the update comes first, as updates run before
    // timers.
    const std::vector<int> expected = {-2, 2, -3, 3};
    EXPECT_EQ(addedFrames, expected);
}

TEST_F(SchedulerTest, TimerCanRescheduleItsOwnKeyFromItsLastRun) {
    std::vector<int> fired;
    std::function<void(float)> once = [&](float) {
        fired.push_back(frames.frame());
        // With repeat 0 this firing is the timer's last, so its key must already be free while the
        // callback runs. A key still in use would only get a new interval. The third firing
        // schedules nothing, which ends the chain.
        if (fired.size() < 3)
            scheduler.schedule(once, &targetA, 0, 0, 0.05f, false, "once");
    };
    scheduler.schedule(once, &targetA, 0, 0, 0.05f, false, "once");
    frames.step(20);
    // 0.05 s is three frames; each new run waits three frames from the frame it was made in.
    const std::vector<int> expected = {3, 6, 9};
    EXPECT_EQ(fired, expected);
}

TEST_F(SchedulerTest, UnscheduleAllForTargetFromItsOwnCallback) {
    int runsA = 0, runsB = 0;
    scheduler.schedule(
        [&](float) {
            ++runsA;
            // Removes the timer that is running, its sibling later in the same step and the
            // update, which has already run in this frame. The timer on the other target must keep
            // its turn.
            scheduler.unscheduleAllForTarget(&targetA);
        },
        &targetA, 0, false, "first");
    scheduler.schedule([&](float) { ++runsA; }, &targetA, 0, false, "second");
    scheduler.scheduleUpdate(&targetA, 0, false, [&](float) { ++runsA; });
    scheduler.schedule([&](float) { ++runsB; }, &targetB, 0, false, "other");
    frames.step(3);
    EXPECT_EQ(runsA, 2); // the update, then "first"; "second" was removed before its turn
    EXPECT_EQ(runsB, 3);
    EXPECT_FALSE(scheduler.isScheduled("second", &targetA));
    EXPECT_FALSE(scheduler.isUpdateScheduled(&targetA));
}

TEST_F(SchedulerTest, PausedTargetsKeepTheirTime) {
    Recorder recorder;
    recorder.frames = &frames;
    int updates = 0;
    scheduler.schedule(recorder.callback(), &targetA, 0, 0, 0.5f, false, "once");
    scheduler.scheduleUpdate(&targetA, 0, false, [&](float) { ++updates; });
    // Uses up 10 of the 30 frames that make 0.5 s. Frames 11 to 30 pass while paused, so the
    // remaining 20 end at frame 50. The update runs in 10 + 30 = 40 frames.
    frames.step(10);
    scheduler.pauseTarget(&targetA);
    EXPECT_TRUE(scheduler.isTargetPaused(&targetA));
    frames.step(20);
    EXPECT_EQ(updates, 10);
    scheduler.resumeTarget(&targetA);
    frames.step(30);
    // 10 frames before the pause and 20 after it make the 0.5 s.
    EXPECT_EQ(recorder.firedFrames(), std::vector<int>{50});
    EXPECT_EQ(updates, 40);
}

TEST_F(SchedulerTest, PausedFlagAppliesToNewTargetsOnly) {
    int runs = 0;
    // The target has no entries yet, so the paused flag decides the state in which it starts.
    scheduler.schedule([&](float) { ++runs; }, &targetA, 0, true, "a");
    frames.step(2);
    EXPECT_EQ(runs, 0);
    // The target is paused: a second timer scheduled "not paused" waits with it.
    scheduler.schedule([&](float) { ++runs; }, &targetA, 0, false, "b");
    frames.step(2);
    EXPECT_EQ(runs, 0);
    // Resuming acts on the target as a whole, so both timers fire in the next frame and make two
    // runs.
    scheduler.resumeTarget(&targetA);
    frames.step(1);
    EXPECT_EQ(runs, 2);
    // Once nothing is scheduled, the target's state is gone.
    scheduler.unscheduleAllForTarget(&targetA);
    // With no entries left there is nothing to mark, so pausing must not create a new paused state
    // for the target.
    scheduler.pauseTarget(&targetA);
    EXPECT_FALSE(scheduler.isTargetPaused(&targetA));
}

TEST_F(SchedulerTest, TimeScaleSpeedsTimersAndDeltas) {
    Recorder recorder;
    recorder.frames = &frames;
    float updateDt = 0;
    // Each frame now counts as 2/60 s, so 0.5 s takes 15 frames instead of 30. The dt handed out
    // is in scaled time: the timer still gets 0.5 and the update gets twice the frame time.
    scheduler.setTimeScale(2);
    scheduler.schedule(recorder.callback(), &targetA, 0.5f, false, "t");
    scheduler.scheduleUpdate(&targetB, 0, false, [&](float dt) { updateDt = dt; });
    frames.step(30);
    EXPECT_EQ(recorder.firedFrames(), (std::vector<int>{15, 30}));
    EXPECT_FLOAT_EQ(recorder.firings[0].dt, 0.5f);
    EXPECT_FLOAT_EQ(updateDt, 2 * frameDt);
    // At scale 0 frames still pass but no time does, so the timer stays at two firings.
    scheduler.setTimeScale(0);
    frames.step(30);
    EXPECT_EQ(recorder.firings.size(), 2u);
}

TEST_F(SchedulerTest, BadStepsAreHarmless) {
    testing_support::LogCapture log;
    int runs = 0;
    scheduler.schedule(
        [&](float) {
            ++runs;
            // The inner call must return without firing anything. If it ran, the extra second
            // would fire the 0.5 s timer again from within itself, and `runs` would exceed 1.
            scheduler.update(1.0f); // re-entrant: refused
        },
        &targetA, 0.5f, false, "t");
    // A negative step neither fires the timer nor winds its time back: the 0.5 s step that follows
    // is enough on its own for the first firing.
    scheduler.update(-5.0f);
    EXPECT_EQ(runs, 0);
    scheduler.update(0.5f);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(log.containsFragment("inside a scheduler callback"));
    // Both the scheduler's own flag and the one shared by all schedulers must be cleared after the
    // refused inner call.
    EXPECT_FALSE(scheduler.isUpdating());
    EXPECT_FALSE(Scheduler::isAnyUpdating());
    // A null callback or a null target leaves no entry behind.
    scheduler.schedule(nullptr, &targetA, 0, false, "empty");
    EXPECT_FALSE(scheduler.isScheduled("empty", &targetA));
    scheduler.schedule([](float) {}, nullptr, 0, false, "noTarget");
    EXPECT_FALSE(scheduler.isScheduled("noTarget", nullptr));
}

// An object whose destruction unschedules it, like a node that dies without clean-up.
struct SelfUnscheduling {
    Scheduler* scheduler = nullptr;
    // Reads `scheduler` without a check, so it must be set before the object dies, and the
    // scheduler must outlive the object.
    ~SelfUnscheduling() { scheduler->unscheduleAllForTarget(this); }
};

TEST_F(SchedulerTest, TargetDestroyedByACallbackIsNotCalledAgain) {
    auto owned = std::make_unique<SelfUnscheduling>();
    owned->scheduler = &scheduler;
    int laterRuns = 0;
    // Scheduled first, so it runs ahead of the victim in frame 1 and destroys the victim's target
    // before its turn. In frame 2 the pointer is already empty and the reset does nothing.
    scheduler.schedule([&](float) { owned.reset(); }, &targetA, 0, false, "killer");
    scheduler.schedule([&](float) { ++laterRuns; }, owned.get(), 0, false, "victim");
    frames.step(2);
    EXPECT_EQ(laterRuns, 0);
    EXPECT_EQ(owned, nullptr);
}

} // namespace
