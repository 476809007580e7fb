/*
 * Builds the black layer and the spinner on entering the stage and drops every child on leaving,
 * so a second entry starts from an empty popup.
 */
#include "scenes/PopupLoading.h"

#include "engine/scene/LayerColor.h"
#include "framework/LumoUtil.h"

PopupLoading* PopupLoading::create() {
    auto* popup = new PopupLoading();
    popup->autorelease();
    return popup->init() ? popup : nullptr;
}

void PopupLoading::onEnter() {
    LumoPopupScene::onEnter();
    const engine::Size size = getContentSize();
    addChild(engine::LayerColor::create(engine::Color4B{0, 0, 0, 128}, size.width, size.height));
    // If the layout fails to load, the black layer stands alone.
    if (engine::Node* root = loadLayoutFile(kLayoutFile)) {
        root->setPosition(LumoUtil::getCenterOfContentSize(this));
        addChild(root);
    }
}

void PopupLoading::onExit() {
    LumoPopupScene::onExit();
    removeAllChildren();
}
