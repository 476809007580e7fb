/*
 * Holds one texture and admits as children only sprites that show it. Creation from a file first
 * fetches the texture from the cache and then joins the path that takes a texture directly.
 * initWithTexture() stores the reference that addChild() compares with, so it has to succeed
 * before sprites are added.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/base/Create.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file) {
    SpriteBatchNode* node = new SpriteBatchNode();
    return finishCreate(node, node->initWithFile(file));
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture) {
    SpriteBatchNode* node = new SpriteBatchNode();
    return finishCreate(node, node->initWithTexture(texture));
}

bool SpriteBatchNode::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    ENGINE_FAIL_IF(!texture, false, "sprite batch: cannot load image '%s'", file.c_str());
    return initWithTexture(texture);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture) {
    ENGINE_FAIL_IF(!texture, false, "sprite batch: no texture (did the image load?)");
    if (!Node::init())
        return false;
    m_texture = texture;
    return true;
}

// Each refusal returns before Node::addChild(), so a rejected child is not attached to this node.
void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    ENGINE_FAIL_IF(!child, , "sprite batch: addChild with no child");
    auto* sprite = dynamic_cast<Sprite*>(child);
    ENGINE_FAIL_IF(!sprite, , "sprite batch: only sprites can be added to a sprite batch");
    // Textures are compared by pointer: two separate texture objects count as different even when
    // their pixels match.
    ENGINE_FAIL_IF(sprite->getTexture() != m_texture.get(), ,
                   "sprite batch: the sprite shows another texture than the batch");
    Node::addChild(child, zOrder, tag);
}

} // namespace engine
