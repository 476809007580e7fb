/*
 * Builds a node that takes its size from the director's window size during init, so that size has
 * to be known before a scene is created.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene* Scene::create() {
    Scene* scene = new Scene();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    return static_cast<Scene*>(scene->autorelease());
}

bool Scene::init() {
    if (!Node::init())
        return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace engine
