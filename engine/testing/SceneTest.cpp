/*
 * Gives each test a swapped process clock, a reset director and emptied input dispatchers, then
 * lets the test drive frames and touches by direct calls. SetUp builds on the surface made by
 * GLTest, and TearDown hands back to GLTest last, so the director is reset before the surface is
 * torn down. The touch helpers pass view pixels through unchanged; a test that thinks in design
 * points converts them with designToView first.
 */
#include "engine/testing/SceneTest.h"

#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"

namespace engine::testkit {

void SceneTest::SetUp() {
    GLTest::SetUp();
    // The replaced clock is kept for TearDown to put back: m_clock belongs to the fixture, so it
    // must not stay current once the test object is destroyed.
    m_previousClock = Clock::setCurrent(&m_clock);
    resetEngineState();
    Director* d = director();
    d->getOpenGLView()->setFrameSize(static_cast<float>(surfaceWidth()),
                                     static_cast<float>(surfaceHeight()));
    const Size design = designSize();
    d->getOpenGLView()->setDesignResolutionSize(design.width, design.height, resolutionPolicy());
    d->setVirtualTime(true);
}

void SceneTest::TearDown() {
    resetEngineState();
    director()->setVirtualTime(false);
    Clock::setCurrent(m_previousClock);
    GLTest::TearDown();
}

void SceneTest::resetEngineState() {
    // Cancelling comes before the delegates are removed, while those of the test are still
    // registered.
    TouchDispatcher::getInstance().cancelAllTouches();
    director()->reset();
    TouchDispatcher::getInstance().removeAllDelegates();
    // The dispatcher is shared by all tests, so a test that switched dispatching off would
    // otherwise silence the next one.
    TouchDispatcher::getInstance().setDispatchEvents(true);
    KeypadDispatcher::getInstance().removeAllDelegates();
}

void SceneTest::runFrames(int count) {
    for (int i = 0; i < count; ++i)
        director()->mainLoop();
}

void SceneTest::touchBegin(int id, Vec2 p) {
    TouchDispatcher::getInstance().handleTouchBegin(id, p.x, p.y);
}
void SceneTest::touchMove(int id, Vec2 p) {
    TouchDispatcher::getInstance().handleTouchMove(id, p.x, p.y);
}
void SceneTest::touchEnd(int id, Vec2 p) {
    TouchDispatcher::getInstance().handleTouchEnd(id, p.x, p.y);
}
void SceneTest::touchCancel(int id, Vec2 p) {
    TouchDispatcher::getInstance().handleTouchCancel(id, p.x, p.y);
}

Vec2 SceneTest::designToView(Vec2 designPoint) const {
    const GLView* view = Director::getInstance()->getOpenGLView();
    const Rect& port = view->getViewPortRect();
    const float x = designPoint.x * view->getScaleX() + port.origin.x;
    const float yUp = designPoint.y * view->getScaleY() + port.origin.y;
    // The viewport counts up from the bottom, touches count down from the top. With a frame 128
    // high, scale 2 and viewport origin 0, design y 10 gives yUp 20 and view y 108.
    return {x, view->getFrameSize().height - yUp};
}

} // namespace engine::testkit
