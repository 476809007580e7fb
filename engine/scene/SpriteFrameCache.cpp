/*
 * Keeps sprite frames in a map by name, each entry owning one reference. Lookups hand out raw
 * pointers without an extra reference for the caller, so code that keeps a frame past its removal
 * from the map must retain it.
 */
#include "engine/scene/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache* const s_cache = new SpriteFrameCache(); // lives as long as the process
    return *s_cache;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    ENGINE_FAIL_IF(!frame, , "sprite frame cache: null frame for '%s'", name.c_str());
    m_frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.get();
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) {
    if (SpriteFrame* frame = findSpriteFrame(name))
        return frame;
    Texture2D* texture = TextureCache::getInstance().addImage(name);
    ENGINE_FAIL_IF(!texture, nullptr,
                   "sprite frame cache: no frame named '%s' and no image file of that name",
                   name.c_str());
    // Only successes are stored, so a name that failed is tried again on the next call.
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture);
    if (frame)
        m_frames[name] = frame;
    return frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    m_frames.erase(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 is the map's own reference. Erasing returns the next valid iterator, which
        // is why the loop advances by hand only when it keeps the entry.
        if (it->second->getReferenceCount() == 1)
            it = m_frames.erase(it);
        else
            ++it;
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    m_frames.clear();
}

} // namespace engine
