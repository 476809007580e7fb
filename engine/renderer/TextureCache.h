// TextureCache: the process-wide store of textures loaded from image files, keyed by the
// full path the file was found at (so two names for one file share one texture).
//
// addImage() looks the name up through FileUtils (search paths and search resolutions; the
// directory's scale becomes the texture's content scale), then reads, decodes, premultiplies
// and uploads the file strip by strip (Texture2D::initWithImageFile).
// addImageAsync() does the lookup and decoding on one worker thread; the upload and the
// callback happen on the render thread in the next processAsyncResults(), which the director
// calls once per frame. A file that is missing, truncated or not an image gives nullptr and a
// logged line, never a crash.
//
// The cache holds one reference per texture; removeUnusedTextures() drops those nobody else
// holds. Everything except the worker runs on the render thread.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/renderer/Texture2D.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class TextureCache {
public:
    static TextureCache& getInstance();

    // The cached texture for `name`, loading it first when needed; nullptr when the file is
    // missing or does not decode. The cache owns the texture: retain it to keep it.
    Texture2D* addImage(const std::string& name);
    // Called with the texture (nullptr on failure) from a later processAsyncResults(), never
    // from inside this call, even when the texture is already cached.
    using AsyncCallback = std::function<void(Texture2D*)>;
    void addImageAsync(const std::string& name, AsyncCallback callback);
    // Uploads what the worker decoded and calls the callbacks, in request order. Returns the
    // number of callbacks called.
    size_t processAsyncResults();
    // Blocks until the worker has decoded every request made so far (for tests and loading
    // screens that must not depend on timing); does not call the callbacks.
    void waitForAsyncDecoding();
    size_t pendingAsyncCount() const;

    // The cached texture for `name` (or a full path), without loading; nullptr when absent.
    Texture2D* textureForKey(const std::string& name) const;
    // The key (full path) a texture is cached under; "" when it is not cached.
    std::string keyForTexture(const Texture2D* texture) const;
    // Caches a texture made elsewhere under `key` (a render texture's snapshot, generated art).
    void addTexture(const std::string& key, Texture2D* texture);

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& name);
    // Drops every texture only the cache still holds (reference count 1).
    void removeUnusedTextures();
    void removeAllTextures();
    size_t textureCount() const { return m_textures.size(); }

    // After the GL context was re-created: every cached texture forgets its old GL object and
    // is uploaded again from its file (the Texture2D objects stay the same, so sprites keep
    // theirs). Textures added with addTexture() have no file and stay empty.
    void reloadAllTextures();

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

private:
    TextureCache();
    ~TextureCache() = default;

    struct Entry {
        RefPtr<Texture2D> texture;
        float scale = 1.0f;
        bool fromFile = true;
    };
    std::map<std::string, Entry> m_textures;

    struct AsyncWorker;
    std::unique_ptr<AsyncWorker> m_worker;
};

} // namespace engine
