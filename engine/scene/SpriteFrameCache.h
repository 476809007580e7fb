// SpriteFrameCache: the process-wide store of sprite frames by name.
//
// Frames are added by name (layout files and code name them by the image path they come
// from). spriteFrameByName() of a name that was never added asks the texture cache for an
// image file of that name and, when one loads, caches a frame of the whole texture under the
// name, so any image path can be used as a frame name. The cache holds one reference per
// frame; removeUnusedSpriteFrames() drops the frames nobody else holds. Atlases described by
// property lists are not read. Render thread only.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

#include <map>
#include <string>

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Adds or replaces the frame cached under `name`; nothing for a null frame.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame under `name`, else a whole-texture frame of the image file `name` (cached);
    // nullptr (and a logged line) when neither exists.
    SpriteFrame* spriteFrameByName(const std::string& name);
    // The cached frame without trying the texture cache.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    // Drops every frame only the cache still holds.
    void removeUnusedSpriteFrames();
    // Drops every frame.
    void removeSpriteFrames();
    size_t spriteFrameCount() const { return m_frames.size(); }

    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache() = default;

    std::map<std::string, RefPtr<SpriteFrame>> m_frames;
};

} // namespace engine
