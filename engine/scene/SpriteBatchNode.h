// SpriteBatchNode: a parent for sprites that all show one texture.
//
// The renderer already joins consecutive quads of one texture, program and blend function
// into one draw call, so this node does no drawing of its own: its sprite children draw
// themselves, one after the other, and end up in one batch. What the node adds is the
// guarantee: addChild() refuses (with a logged line) any child that is not a Sprite showing
// the batch's texture, so a batch never breaks because somebody mixed textures into it.
// Render thread only.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class SpriteBatchNode : public Node {
public:
    static SpriteBatchNode* create(const std::string& file);
    static SpriteBatchNode* createWithTexture(Texture2D* texture);

    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* texture);

    Texture2D* getTexture() const { return m_texture.get(); }

    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;

protected:
    SpriteBatchNode() = default;

private:
    RefPtr<Texture2D> m_texture;
};

} // namespace engine
