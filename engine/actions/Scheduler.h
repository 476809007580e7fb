// Scheduler: timers and per-frame updates, stepped by the director once per frame with the
// frame's delta time (exactly 1/60 s in virtual time).
//
// Targets are not retained by the scheduler; a node unschedules everything for itself in
// cleanup(). Timers scheduled, unscheduled, paused or resumed from inside a callback are
// handled safely: a timer removed during a step is not called again, one added during a step
// first runs in the next step. Render thread only.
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
    // for its target; scheduling an existing key again updates its interval only.
    void schedule(SchedulerCallback callback, void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(SchedulerCallback callback, void* target, float interval, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    bool isScheduled(const std::string& key, void* target) const;

    // The per-frame update of a target: called every step with dt, lower priority first.
    void scheduleUpdate(void* target, int priority, bool paused, std::function<void(float)> update);
    void unscheduleUpdate(void* target);

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Scales every dt handed to callbacks (1 = normal speed).
    void setTimeScale(float scale);
    float getTimeScale() const;

    // One step of `dt` seconds: updates first (by priority), then timers.
    void update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
