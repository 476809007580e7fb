#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/actions/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

struct Slot {
    RefPtr<Action> action;
    unsigned long runsFromStep = 0; // earlier steps do not step it
    bool removed = false;
};

struct Entry {
    RefPtr<Node> target; // kept alive while it has actions
    std::vector<Slot> slots;
    bool paused = false;
    bool removed = false;
};

} // namespace

struct ActionManager::Impl {
    // Targets in the order they got their first action; removed entries and slots stay
    // (flagged) until the step that walks them is over.
    std::vector<std::unique_ptr<Entry>> entries;
    std::unordered_map<const Node*, Entry*> live; // the entry of each target not removed
    bool updating = false;
    bool hasRemoved = false;
    unsigned long step = 0; // the number of the step running or last run

    Entry* find(const Node* target) const {
        auto it = live.find(target);
        return it == live.end() ? nullptr : it->second;
    }

    void markRemoved(Entry& entry) {
        if (entry.removed)
            return;
        entry.removed = true;
        hasRemoved = true;
        auto it = live.find(entry.target.get());
        if (it != live.end() && it->second == &entry)
            live.erase(it);
    }

    // Stops the action (it forgets its target) and drops it from the entry.
    void removeSlot(Entry& entry, Slot& slot) {
        slot.removed = true;
        hasRemoved = true;
        slot.action->stop();
        if (std::none_of(entry.slots.begin(), entry.slots.end(),
                         [](const Slot& s) { return !s.removed; }))
            markRemoved(entry);
    }

    void removeEntry(Entry& entry) {
        for (Slot& slot : entry.slots)
            if (!slot.removed)
                removeSlot(entry, slot);
        markRemoved(entry);
    }

    void compactIfIdle() {
        if (!updating)
            compact();
    }

    void compact() {
        if (!hasRemoved)
            return;
        hasRemoved = false;
        // Releasing an action or a target can run destructors that call back into this
        // manager: collect what goes, make the lists consistent, then let it go.
        std::vector<RefPtr<Action>> deadActions;
        std::vector<std::unique_ptr<Entry>> deadEntries;
        for (auto& entry : entries) {
            auto firstDead = std::stable_partition(entry->slots.begin(), entry->slots.end(),
                                                   [](const Slot& s) { return !s.removed; });
            for (auto it = firstDead; it != entry->slots.end(); ++it)
                deadActions.push_back(std::move(it->action));
            entry->slots.erase(firstDead, entry->slots.end());
            if (entry->slots.empty() && !entry->removed)
                markRemoved(*entry);
        }
        auto firstDead = std::stable_partition(entries.begin(), entries.end(),
                                               [](const auto& entry) { return !entry->removed; });
        std::move(firstDead, entries.end(), std::back_inserter(deadEntries));
        entries.erase(firstDead, entries.end());
    }
};

ActionManager::ActionManager() : m_impl(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    ENGINE_FAIL_IF(!action, , "addAction: the action is null (did its create() fail?)");
    ENGINE_FAIL_IF(!target, , "addAction: the target is null");
    ENGINE_FAIL_IF(action->getTarget(), ,
                   "addAction: the action is already running (clone() it to run it twice)");
    Impl& impl = *m_impl;
    Entry* entry = impl.find(target);
    if (!entry) {
        impl.entries.push_back(std::make_unique<Entry>());
        entry = impl.entries.back().get();
        entry->target = target;
        entry->paused = paused;
        impl.live[target] = entry;
    }
    // Keep the action alive through startWithTarget: the caller may hold no reference.
    RefPtr<Action> keep(action);
    Slot slot;
    slot.action = action;
    // An action added while timers run (a timer's callback started it) starts at this
    // frame's time: it takes its first step in the next frame, like one added during the
    // action step itself or between frames.
    slot.runsFromStep = impl.step + 1 + (!impl.updating && Scheduler::isAnyUpdating() ? 1 : 0);
    entry->slots.push_back(std::move(slot));
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    Impl& impl = *m_impl;
    // A running action knows its node; look there first, then everywhere (a composite's
    // inner action may point elsewhere, and a stopped action knows nothing).
    Entry* own = impl.find(action->getOriginalTarget());
    if (own) {
        for (Slot& slot : own->slots) {
            if (!slot.removed && slot.action.get() == action) {
                impl.removeSlot(*own, slot);
                impl.compactIfIdle();
                return;
            }
        }
    }
    for (const auto& entry : impl.entries) {
        if (entry->removed || entry.get() == own)
            continue;
        for (Slot& slot : entry->slots) {
            if (!slot.removed && slot.action.get() == action) {
                impl.removeSlot(*entry, slot);
                impl.compactIfIdle();
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    ENGINE_FAIL_IF(tag == Action::invalidTag, , "removeActionByTag: the tag is invalid");
    Impl& impl = *m_impl;
    Entry* entry = impl.find(target);
    if (!entry)
        return;
    for (Slot& slot : entry->slots) {
        if (!slot.removed && slot.action->getTag() == tag) {
            impl.removeSlot(*entry, slot);
            impl.compactIfIdle();
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Impl& impl = *m_impl;
    if (Entry* entry = impl.find(target)) {
        impl.removeEntry(*entry);
        impl.compactIfIdle();
    }
}

void ActionManager::removeAllActions() {
    Impl& impl = *m_impl;
    for (const auto& entry : impl.entries)
        if (!entry->removed)
            impl.removeEntry(*entry);
    impl.compactIfIdle();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    ENGINE_FAIL_IF(tag == Action::invalidTag, nullptr, "getActionByTag: the tag is invalid");
    if (const Entry* entry = m_impl->find(target))
        for (const Slot& slot : entry->slots)
            if (!slot.removed && slot.action->getTag() == tag)
                return slot.action.get();
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    const Entry* entry = m_impl->find(target);
    if (!entry)
        return 0;
    return static_cast<size_t>(std::count_if(entry->slots.begin(), entry->slots.end(),
                                             [](const Slot& s) { return !s.removed; }));
}

size_t ActionManager::numberOfTargets() const {
    return m_impl->live.size();
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = m_impl->find(target))
        entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = m_impl->find(target))
        entry->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    const Entry* entry = m_impl->find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    Impl& impl = *m_impl;
    ENGINE_FAIL_IF(impl.updating, , "ActionManager::update called from inside an action");
    ++impl.step;
    impl.updating = true;
    // Walk by index: actions may add targets and actions (they wait for the next step) and
    // flag any of them as removed (skipped); nothing is erased until the walk is over.
    for (size_t e = 0; e < impl.entries.size(); ++e) {
        Entry* entry = impl.entries[e].get();
        if (entry->removed || entry->paused)
            continue;
        // The target and each action stay alive through their step even when a call-back
        // removes them.
        RefPtr<Node> target = entry->target;
        for (size_t s = 0; s < entry->slots.size() && !entry->removed && !entry->paused; ++s) {
            if (entry->slots[s].removed || entry->slots[s].runsFromStep > impl.step)
                continue;
            RefPtr<Action> action = entry->slots[s].action;
            action->step(dt);
            // The slot vector may have grown during the step: index it afresh.
            Slot& slot = entry->slots[s];
            if (!slot.removed && action->isDone())
                impl.removeSlot(*entry, slot);
        }
    }
    impl.updating = false;
    impl.compact();
}

} // namespace engine
