// Instant actions: a duration of 0; they do their one thing in update(1), which the action
// manager calls in the action's first step (a sequence calls it when it reaches the action).
// Show, Hide, Place and the call-backs: CallFunc (no argument), CallFuncN (the target node),
// CallFuncO (a stored object, retained while the action lives).
//
// Subclasses of the call-backs override execute(), the call-back step, and clone() (a copy
// calls the same function with the same object). Every create() returns an autoreleased
// action (nullptr, logged, on bad arguments); clone() and reverse() too. Render thread only.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"

#include <functional>

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return true; }
    // The manager's one step: update(1).
    void step(float dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

protected:
    ActionInstant() = default;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override; // a Hide

protected:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override; // a Show

protected:
    Hide() = default;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;

protected:
    Place() = default;
    Vec2 m_position;
};

// Calls a function with no arguments.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    // Runs execute().
    void update(float t) override;
    // The call-back step.
    virtual void execute();
    CallFunc* clone() const override;

protected:
    CallFunc() = default;
    bool initWithFunction(std::function<void()> function);

    std::function<void()> m_function;
};

// Calls a function with the node the action runs on (its target).
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    void execute() override;
    CallFuncN* clone() const override;

protected:
    CallFuncN() = default;
    bool initWithFunction(std::function<void(Node*)> function);

    std::function<void(Node*)> m_functionN;
};

// Calls a function with a stored object (may be null), which the action retains until it is
// destroyed.
class CallFuncO : public CallFunc {
public:
    static CallFuncO* create(std::function<void(Ref*)> function, Ref* object);
    void execute() override;
    CallFuncO* clone() const override;
    Ref* getObject() const { return m_object.get(); }

protected:
    CallFuncO() = default;
    bool initWithFunction(std::function<void(Ref*)> function, Ref* object);

    std::function<void(Ref*)> m_functionO;
    RefPtr<Ref> m_object;
};

} // namespace engine
