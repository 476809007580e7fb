// ActionTween: animates a named float property of a node that implements
// ActionTweenDelegate, from one value to another over a duration. The node decides what the
// key means (a volume, a width, a custom offset...). On a node that does not implement the
// delegate the tween does nothing (logged once when it starts).
//
// create() returns an autoreleased action (nullptr, logged, on a bad duration); clone() and
// reverse() (from and to swapped) too. Render thread only.
#pragma once

#include "engine/actions/ActionInterval.h"

#include <string>

namespace engine {

class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    // Called with the tweened value for `key` at every update, `to` exactly at the end.
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionTween* clone() const override;
    ActionTween* reverse() const override;
    const std::string& getKey() const { return m_key; }

protected:
    ActionTween() = default;

    std::string m_key;
    float m_from = 0;
    float m_to = 0;
    ActionTweenDelegate* m_delegate = nullptr; // the target, seen as a delegate
};

} // namespace engine
