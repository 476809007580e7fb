#include "engine/actions/Scheduler.h"

#include "engine/actions/detail/Timing.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Schedulers of the process currently inside update() (render thread only).
int g_updatingSchedulers = 0;

double nonNegative(float value) {
    return std::isfinite(value) && value > 0 ? static_cast<double>(value) : 0.0;
}

struct Timer {
    void* target = nullptr;
    std::string key;
    SchedulerCallback callback;
    double interval = 0; // 0: every step
    double delay = 0;
    // The grid: firing number n (from 1) is due at gridBase + (n - gridBaseCount) * interval.
    // With a delay the grid starts at (delay, 1), without at (0, 0); a new interval restarts
    // it from the last firing.
    double gridBase = 0;
    unsigned gridBaseCount = 0;
    unsigned repeat = 0;
    double elapsed = 0;  // since scheduling
    double lastFire = 0; // time of the previous firing (0 = scheduling)
    unsigned fired = 0;
    unsigned long runsFromStep = 0; // earlier steps skip it
    bool removed = false;
};

struct Update {
    void* target = nullptr;
    int priority = 0;
    unsigned long order = 0;
    std::function<void(float)> callback;
    unsigned long runsFromStep = 0;
    bool removed = false;
};

struct TargetState {
    bool paused = false;
    size_t entries = 0; // live timers plus the live update
};

} // namespace

struct Scheduler::Impl {
    // Kept in scheduling order; removed entries stay (flagged) until the step ends.
    std::vector<std::unique_ptr<Timer>> timers;
    // Kept sorted by (priority, order).
    std::vector<std::unique_ptr<Update>> updates;
    std::unordered_map<void*, TargetState> targets;
    float timeScale = 1;
    bool updating = false;
    bool hasRemoved = false;
    bool hasParkedUpdates = false; // updates added during a step wait at the end of the list
    unsigned long step = 0;        // the number of the step running or last run
    unsigned long nextOrder = 0;

    // The first step that runs a new entry: the next one, also when added during a step.
    unsigned long firstStepForNewEntry() const { return step + 1; }

    TargetState& addEntry(void* target, bool paused) {
        auto [it, inserted] = targets.try_emplace(target);
        if (inserted)
            it->second.paused = paused;
        ++it->second.entries;
        return it->second;
    }

    void dropEntry(void* target) {
        auto it = targets.find(target);
        if (it != targets.end() && --it->second.entries == 0)
            targets.erase(it);
    }

    bool isPaused(void* target) const {
        auto it = targets.find(target);
        return it != targets.end() && it->second.paused;
    }

    Timer* findTimer(const std::string& key, void* target) const {
        for (const auto& timer : timers)
            if (!timer->removed && timer->target == target && timer->key == key)
                return timer.get();
        return nullptr;
    }

    Update* findUpdate(void* target) const {
        for (const auto& update : updates)
            if (!update->removed && update->target == target)
                return update.get();
        return nullptr;
    }

    // Flags the entry and forgets it at once when no step is walking the lists. The flag
    // alone keeps a running step from calling it again.
    void removeTimer(Timer* timer) {
        timer->removed = true;
        dropEntry(timer->target);
        hasRemoved = true;
        if (!updating)
            compact();
    }

    void removeUpdate(Update* update) {
        update->removed = true;
        dropEntry(update->target);
        hasRemoved = true;
        if (!updating)
            compact();
    }

    void compact() {
        if (!hasRemoved)
            return;
        hasRemoved = false;
        // Callbacks may own objects whose destructors call back into the scheduler: take the
        // dead entries out first, destroy them once the lists are consistent again.
        std::vector<std::unique_ptr<Timer>> deadTimers;
        std::vector<std::unique_ptr<Update>> deadUpdates;
        auto splitOff = [](auto& list, auto& dead) {
            auto firstDead = std::stable_partition(
                list.begin(), list.end(), [](const auto& entry) { return !entry->removed; });
            std::move(firstDead, list.end(), std::back_inserter(dead));
            list.erase(firstDead, list.end());
        };
        splitOff(timers, deadTimers);
        splitOff(updates, deadUpdates);
    }

    // Fires `timer` for every grid time the step reached; stops early when the timer is
    // removed or its target paused by its own callback (or by anything that callback does).
    void runTimer(Timer& timer, double dt) {
        timer.elapsed += dt;
        while (!timer.removed && !isPaused(timer.target)) {
            double due;
            if (timer.interval > 0)
                due = timer.gridBase + timer.interval * (timer.fired + 1 - timer.gridBaseCount);
            else
                due = timer.fired == 0 ? timer.delay : timer.lastFire;
            if (!detail::reached(timer.elapsed, due))
                return;
            // Interval timers fire on their grid; every-step timers at the step's time.
            const double fireTime = timer.interval > 0 ? due : timer.elapsed;
            const double sinceLast = fireTime - timer.lastFire;
            timer.lastFire = fireTime;
            ++timer.fired;
            const bool last = timer.repeat != repeatForever && timer.fired > timer.repeat;
            if (last)
                removeTimer(&timer); // before the call: the callback may schedule the key anew
            // The callback lives until the step ends (removal only flags), so calling it
            // through the entry is safe even when it unschedules itself.
            timer.callback(static_cast<float>(sinceLast));
            if (timer.interval <= 0)
                return; // every-step timers fire once per step
        }
    }
};

Scheduler::Scheduler() : m_impl(std::make_unique<Impl>()) {}

Scheduler::~Scheduler() {
    if (m_impl->updating)
        logPrint(LogPriority::Error, "engine",
                 "Scheduler destroyed from inside its own update: callbacks are left dangling");
}

void Scheduler::schedule(SchedulerCallback callback, void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    ENGINE_FAIL_IF(!callback, , "schedule(\"%s\"): the callback is empty", key.c_str());
    ENGINE_FAIL_IF(!target, , "schedule(\"%s\"): the target is null", key.c_str());
    Impl& impl = *m_impl;
    double intervalSeconds = nonNegative(interval);
    if (intervalSeconds <= detail::timeEpsilon)
        intervalSeconds = 0; // anything shorter than the timing slack runs every step
    if (Timer* existing = impl.findTimer(key, target)) {
        existing->interval = intervalSeconds;
        if (existing->fired > 0) { // the next firing is one new interval after the last
            existing->gridBase = existing->lastFire;
            existing->gridBaseCount = existing->fired;
        }
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = intervalSeconds;
    timer->delay = nonNegative(delay);
    if (timer->delay > 0) {
        timer->gridBase = timer->delay;
        timer->gridBaseCount = 1;
    }
    timer->repeat = repeat;
    timer->runsFromStep = impl.firstStepForNewEntry();
    impl.addEntry(target, paused);
    impl.timers.push_back(std::move(timer));
}

void Scheduler::schedule(SchedulerCallback callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, repeatForever, 0, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Timer* timer = m_impl->findTimer(key, target))
        m_impl->removeTimer(timer);
}

void Scheduler::unscheduleAllForTarget(void* target) {
    Impl& impl = *m_impl;
    if (impl.targets.erase(target) == 0)
        return; // nothing scheduled for it
    for (const auto& timer : impl.timers)
        if (timer->target == target)
            timer->removed = true;
    for (const auto& update : impl.updates)
        if (update->target == target)
            update->removed = true;
    impl.hasRemoved = true;
    if (!impl.updating)
        impl.compact();
}

void Scheduler::unscheduleAll() {
    Impl& impl = *m_impl;
    for (const auto& timer : impl.timers)
        timer->removed = true;
    for (const auto& update : impl.updates)
        update->removed = true;
    impl.targets.clear();
    impl.hasRemoved = true;
    if (!impl.updating)
        impl.compact();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    return m_impl->findTimer(key, target) != nullptr;
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused,
                               std::function<void(float)> update) {
    ENGINE_FAIL_IF(!target, , "scheduleUpdate: the target is null");
    ENGINE_FAIL_IF(!update, , "scheduleUpdate: the update function is empty");
    Impl& impl = *m_impl;
    if (Update* existing = impl.findUpdate(target))
        impl.removeUpdate(existing);
    auto entry = std::make_unique<Update>();
    entry->target = target;
    entry->priority = priority;
    entry->order = impl.nextOrder++;
    entry->callback = std::move(update);
    entry->runsFromStep = impl.firstStepForNewEntry();
    impl.addEntry(target, paused);
    // Insert after every entry of lower or equal priority: equal priorities keep their order.
    auto at = std::upper_bound(
        impl.updates.begin(), impl.updates.end(), priority,
        [](int value, const std::unique_ptr<Update>& other) { return value < other->priority; });
    if (impl.updating) {
        // A step walks the list by index: inserting in front of the walk position would make
        // it visit an entry twice. New entries wait at the end until the step is over.
        impl.updates.push_back(std::move(entry));
        impl.hasParkedUpdates = true;
        return;
    }
    impl.updates.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
    if (Update* update = m_impl->findUpdate(target))
        m_impl->removeUpdate(update);
}

bool Scheduler::isUpdateScheduled(void* target) const {
    return m_impl->findUpdate(target) != nullptr;
}

void Scheduler::pauseTarget(void* target) {
    auto it = m_impl->targets.find(target);
    if (it != m_impl->targets.end())
        it->second.paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = m_impl->targets.find(target);
    if (it != m_impl->targets.end())
        it->second.paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    return m_impl->isPaused(target);
}

void Scheduler::setTimeScale(float scale) {
    m_impl->timeScale = std::isfinite(scale) && scale > 0 ? scale : 0;
}

float Scheduler::getTimeScale() const {
    return m_impl->timeScale;
}

bool Scheduler::isUpdating() const {
    return m_impl->updating;
}

bool Scheduler::isAnyUpdating() {
    return g_updatingSchedulers > 0;
}

void Scheduler::update(float dt) {
    Impl& impl = *m_impl;
    ENGINE_FAIL_IF(impl.updating, , "Scheduler::update called from inside a scheduler callback");
    const double scaled = nonNegative(dt) * impl.timeScale;
    const float scaledDt = static_cast<float>(scaled);
    ++impl.step;
    impl.updating = true;
    ++g_updatingSchedulers;

    // Walk by index: callbacks may append entries (they wait for the next step) and flag
    // entries as removed (skipped); nothing is erased until the walk is over.
    for (size_t i = 0; i < impl.updates.size(); ++i) {
        Update& update = *impl.updates[i];
        if (update.removed || update.runsFromStep > impl.step || impl.isPaused(update.target))
            continue;
        update.callback(scaledDt);
    }
    for (size_t i = 0; i < impl.timers.size(); ++i) {
        Timer& timer = *impl.timers[i];
        if (timer.removed || timer.runsFromStep > impl.step || impl.isPaused(timer.target))
            continue;
        impl.runTimer(timer, scaled);
    }

    --g_updatingSchedulers;
    impl.updating = false;
    if (impl.hasRemoved)
        impl.compact();
    if (!impl.hasParkedUpdates)
        return;
    // Updates added during the step were parked at the end: put them in priority order.
    impl.hasParkedUpdates = false;
    std::stable_sort(impl.updates.begin(), impl.updates.end(),
                     [](const std::unique_ptr<Update>& a, const std::unique_ptr<Update>& b) {
                         return a->priority != b->priority ? a->priority < b->priority
                                                           : a->order < b->order;
                     });
}

} // namespace engine
