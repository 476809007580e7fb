/*
 * Carries out one-shot effects on a node (visibility, position) and calls to stored functions.
 * Whatever drives the action calls step() or update(), and both lead to the same effect, whatever
 * the time or progress passed in. The call-back classes share CallFunc::update(), which goes
 * through the virtual execute(), so each variant only replaces that step and keeps its own
 * function member. Nothing here remembers that the effect has happened, so every further update
 * repeats it.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <utility>

namespace engine {


void ActionInstant::step(float dt) {
    (void)dt;
    update(1);
}

// --- Show / Hide / Place -------------------------------------------------------------------

Show* Show::create() {
    return finishCreate(new Show(), true);
}

void Show::update(float t) {
    (void)t;
    if (m_target)
        m_target->setVisible(true);
}

Show* Show::clone() const {
    return create();
}

ActionInstant* Show::reverse() const {
    // The reverse is fixed and doesn't look at the node: a node that was already visible before
    // Show is still hidden by the reversed action.
    return Hide::create();
}

Hide* Hide::create() {
    return finishCreate(new Hide(), true);
}

void Hide::update(float t) {
    (void)t;
    if (m_target)
        m_target->setVisible(false);
}

Hide* Hide::clone() const {
    return create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

Place* Place::create(const Vec2& position) {
    auto* action = new Place();
    action->m_position = position;
    return finishCreate(action, true);
}

void Place::update(float t) {
    (void)t;
    // Without a target the action does nothing; Show and Hide behave the same way.
    if (m_target)
        m_target->setPosition(m_position);
}

Place* Place::clone() const {
    return create(m_position);
}

// --- call-backs ----------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    return finishCreate(action, action->initWithFunction(std::move(function)));
}

bool CallFunc::initWithFunction(std::function<void()> function) {
    // Calling an empty std::function throws std::bad_function_call, so it is refused at creation.
    ENGINE_FAIL_IF(!function, false, "CallFunc: the function is empty");
    m_function = std::move(function);
    return true;
}

void CallFunc::update(float t) {
    (void)t;
    // Virtual call: CallFuncN and CallFuncO inherit this update() and reach their own functions
    // through execute().
    execute();
}

void CallFunc::execute() {
    // In CallFuncN and CallFuncO this member stays empty, since their init functions fill
    // m_functionN or m_functionO instead.
    if (m_function)
        m_function();
}

CallFunc* CallFunc::clone() const {
    return create(m_function);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* action = new CallFuncN();
    return finishCreate(action, action->initWithFunction(std::move(function)));
}

bool CallFuncN::initWithFunction(std::function<void(Node*)> function) {
    ENGINE_FAIL_IF(!function, false, "CallFuncN: the function is empty");
    m_functionN = std::move(function);
    return true;
}

void CallFuncN::execute() {
    // Unlike Show or Place, this doesn't check the target: the function receives null when the
    // action has none.
    if (m_functionN)
        m_functionN(m_target);
}

CallFuncN* CallFuncN::clone() const {
    return create(m_functionN);
}

CallFuncO* CallFuncO::create(std::function<void(Ref*)> function, Ref* object) {
    auto* action = new CallFuncO();
    return finishCreate(action, action->initWithFunction(std::move(function), object));
}

bool CallFuncO::initWithFunction(std::function<void(Ref*)> function, Ref* object) {
    ENGINE_FAIL_IF(!function, false, "CallFuncO: the function is empty");
    m_functionO = std::move(function);
    // Only the function is checked; a null object is accepted and handed to the function as null.
    m_object = object;
    return true;
}

void CallFuncO::execute() {
    if (!m_functionO)
        return;
    // The function may stop this action and so release the last reference to the object
    // elsewhere; keep it alive for the call.
    RefPtr<Ref> object = m_object;
    m_functionO(object.get());
}

CallFuncO* CallFuncO::clone() const {
    // The std::function is copied with its captures, but the object is shared: both actions hold a
    // reference to the same one.
    return create(m_functionO, m_object.get());
}

} // namespace engine
