/*
 * Turns file names or sprite frames into sprites and hands them to MenuItemSprite, which owns the
 * slots, the size and the choice of the visible picture. The two helpers map an empty name or null
 * frame to a null sprite, which the base reads as "no picture for this state". Only the normal
 * picture is required, and it is checked before the base initialiser runs.
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/base/Create.h"

namespace engine {

namespace {

// An empty name is answered here, so leaving a picture out never becomes an attempt to load a
// file.
Sprite* spriteForFile(const std::string& file) {
    return file.empty() ? nullptr : Sprite::create(file);
}

Sprite* spriteForFrame(SpriteFrame* frame) {
    return frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
}

} // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     MenuHandler handler) {
    // The empty third name means no disabled picture; a disabled item then goes on showing the
    // normal one.
    return create(normalFile, selectedFile, std::string(), std::move(handler));
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, MenuHandler handler) {
    MenuItemImage* item = new MenuItemImage();
    return finishCreate(
        item, item->initWithFiles(normalFile, selectedFile, disabledFile, std::move(handler)));
}

MenuItemImage* MenuItemImage::createWithSpriteFrames(SpriteFrame* normal, SpriteFrame* selected,
                                                     SpriteFrame* disabled, MenuHandler handler) {
    MenuItemImage* item = new MenuItemImage();
    return finishCreate(
        item, item->initWithSpriteFrames(normal, selected, disabled, std::move(handler)));
}

bool MenuItemImage::initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                                  const std::string& disabledFile, MenuHandler handler) {
    Sprite* normal = spriteForFile(normalFile);
    // Returning false here makes create() fail through finishCreate. The selected and disabled
    // sprites get no such check: a null one leaves its slot empty.
    ENGINE_FAIL_IF(!normal, false, "menu item image: cannot load the normal picture '%s'",
                   normalFile.c_str());
    return initWithNormalSprite(normal, spriteForFile(selectedFile), spriteForFile(disabledFile),
                                std::move(handler));
}

bool MenuItemImage::initWithSpriteFrames(SpriteFrame* normal, SpriteFrame* selected,
                                         SpriteFrame* disabled, MenuHandler handler) {
    Sprite* normalSprite = spriteForFrame(normal);
    // A null frame is tolerated for the other two states, but not for this one.
    ENGINE_FAIL_IF(!normalSprite, false, "menu item image: no normal sprite frame");
    return initWithNormalSprite(normalSprite, spriteForFrame(selected), spriteForFrame(disabled),
                                std::move(handler));
}

// A null frame removes the picture but leaves the item's content size as it was, since
// setNormalImage() takes a size only from an existing picture.
void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    setNormalImage(spriteForFrame(frame));
}

// The change shows at once if the item is selected and enabled, because the base picks the visible
// picture again after each replacement.
void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    setSelectedImage(spriteForFrame(frame));
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    setDisabledImage(spriteForFrame(frame));
}

} // namespace engine
