#include "engine/scene/TransitionScene.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* incoming) {
    auto* scene = new TransitionScene();
    return finishCreate(scene, scene->initWithDuration(duration, incoming));
}

TransitionScene::~TransitionScene() = default;

bool TransitionScene::initWithDuration(float duration, Scene* incoming) {
    ENGINE_FAIL_IF(!incoming, false, "transition: the incoming scene is null");
    if (!Scene::init())
        return false;
    Director* director = Director::getInstance();
    ENGINE_FAIL_IF(incoming == director->getRunningScene(), false,
                   "transition: the incoming scene is already running");
    m_duration = duration;
    m_inScene = incoming;
    m_outScene = director->getRunningScene();
    if (!m_outScene) {
        // Nothing to change from: start from an empty scene so the steps stay uniform.
        m_outScene = Scene::create();
        if (m_outScene)
            m_outScene->onEnter();
    }
    return true;
}

void TransitionScene::dropOutgoingScene() {
    if (!m_outScene)
        return;
    if (!m_outSceneExited)
        m_outScene->onExit();
    m_outSceneExited = true;
    // Without clean-up on replace, the scene stays with us until the transition ends.
    if (Director::getInstance()->isSendCleanupToScene()) {
        m_outScene->cleanup();
        m_outScene.reset();
    }
}

void TransitionScene::draw() {
    Scene::draw();
    Scene* first = incomingSceneOnTop() ? m_outScene.get() : m_inScene.get();
    Scene* second = incomingSceneOnTop() ? m_inScene.get() : m_outScene.get();
    if (first)
        first->visit();
    if (second)
        second->visit();
}

void TransitionScene::visit() {
    Scene::visit();
}

void TransitionScene::finish() {
    if (m_inScene) {
        m_inScene->setVisible(true);
        m_inScene->setPosition(Vec2::zero());
        m_inScene->setScale(1);
        m_inScene->setRotation(0);
    }
    if (m_outScene) {
        m_outScene->setVisible(false);
        m_outScene->setPosition(Vec2::zero());
        m_outScene->setScale(1);
        m_outScene->setRotation(0);
    }
    // The director makes the incoming scene current at the next frame (and then calls this
    // transition's onExit, which tells both scenes).
    Director::getInstance()->replaceScene(m_inScene.get());
}

void TransitionScene::hideOutShowIn() {
    if (m_inScene)
        m_inScene->setVisible(true);
    if (m_outScene)
        m_outScene->setVisible(false);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    // No input while the screens change.
    TouchDispatcher::getInstance().setDispatchEvents(false);
    if (m_outScene)
        m_outScene->onExitTransitionDidStart();
    m_inScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    TouchDispatcher::getInstance().setDispatchEvents(true);
    if (m_outScene && !m_outSceneExited)
        m_outScene->onExit();
    m_outSceneExited = true;
    // The incoming scene was entered by onEnter; now its transition is over.
    m_inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (m_outScene && Director::getInstance()->isSendCleanupToScene())
        m_outScene->cleanup();
}

} // namespace engine
