// MenuItemImage: a MenuItemSprite whose three pictures are sprites made from image files or
// sprite frames. An empty file name (or a null frame) leaves that picture out; an item whose
// normal picture does not load is not created. Render thread only.
#pragma once

#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/SpriteFrame.h"

#include <string>

namespace engine {

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 MenuHandler handler = MenuHandler());
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile,
                                 MenuHandler handler = MenuHandler());
    static MenuItemImage* createWithSpriteFrames(SpriteFrame* normal, SpriteFrame* selected,
                                                 SpriteFrame* disabled = nullptr,
                                                 MenuHandler handler = MenuHandler());
    bool initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                       const std::string& disabledFile, MenuHandler handler);
    bool initWithSpriteFrames(SpriteFrame* normal, SpriteFrame* selected, SpriteFrame* disabled,
                              MenuHandler handler);

    // Replace one picture by a sprite of the frame (null removes it).
    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

protected:
    MenuItemImage() = default;
};

} // namespace engine
