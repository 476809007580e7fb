// Scheduler: timers and per-frame updates, stepped by the director once per frame with the
// frame's delta time (exactly 1/60 s in virtual time).
//
// Targets are not retained by the scheduler; a node unschedules everything for itself in
// cleanup(). Timers scheduled, unscheduled, paused or resumed from inside a callback are
// handled safely: a timer removed during a step is not called again, one added during a step
// first runs in the next step. Render thread only.
//
// Timing, all in the scheduler's own (time-scaled) time since the timer was scheduled:
// - a timer with interval i and delay d fires at d, d + i, d + 2i, ... (with no delay, at
//   i, 2i, ...; with neither, at every step from the first one on), each firing in the first
//   step whose end time reaches it. Firing times stay on that grid: they do not drift when
//   frames do not divide the interval.
// - a step longer than the interval catches up: the timer fires once for every grid time the
//   step passed, in order, so repeat counts do not depend on the frame rate.
// - the dt handed to a timer is the time since its previous firing (since it was scheduled,
//   for the first): the grid distance (i, or d for the first firing) for interval timers, the
//   step's time for every-frame timers.
// - per-frame updates run before timers, lower priority first, equal priorities in the order
//   they were scheduled.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

using SchedulerCallback = std::function<void(float dt)>;

// repeat: number of extra runs after the first; forever = run until unscheduled.
constexpr unsigned repeatForever = 0xfffffffeu;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs `callback` every `interval` seconds (0: every frame), `repeat` + 1 times in all
    // (repeatForever: until unscheduled), first after `delay` seconds. The key names the timer
    // for its target; scheduling an existing key again updates its interval only. Negative
    // intervals and delays count as 0. `paused` applies when the target has nothing scheduled
    // yet; otherwise the target keeps its current paused state (pausing is per target).
    void schedule(SchedulerCallback callback, void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(SchedulerCallback callback, void* target, float interval, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, void* target);
    // Timers and the per-frame update of `target`, and its paused state.
    void unscheduleAllForTarget(void* target);
    // Everything, for every target.
    void unscheduleAll();
    bool isScheduled(const std::string& key, void* target) const;

    // The per-frame update of a target: called every step with dt, lower priority first.
    // Scheduling it again replaces the function and the priority (it then runs after the
    // other updates of its priority). `paused` as for schedule().
    void scheduleUpdate(void* target, int priority, bool paused, std::function<void(float)> update);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(void* target) const;

    // Pausing keeps the target's timers where they are: time does not pass for them until
    // resumed. A target with nothing scheduled has no paused state to keep.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Scales every dt handed to callbacks and the time timers see (1 = normal speed; a
    // negative scale counts as 0).
    void setTimeScale(float scale);
    float getTimeScale() const;

    // One step of `dt` seconds: updates first (by priority), then timers. A negative dt
    // counts as 0. A step started from inside a callback is refused (logged).
    void update(float dt);

    // True while update() runs its callbacks.
    bool isUpdating() const;
    // True while any scheduler of the process runs its callbacks. The action manager uses it
    // to let actions started by a timer begin at the time the timer fired.
    static bool isAnyUpdating();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
