/*
 * Keeps textures by full file path, or by a caller's key, and loads missing ones either at once or
 * through a worker thread. addImage() decodes and uploads on the calling thread. addImageAsync()
 * queues a job, the worker looks up and decodes the file, and processAsyncResults() must then be
 * called on the render thread to upload the result and run the callback. The texture map has no
 * lock because the worker never touches it; the mutex guards the two queues and the busy flag.
 */
#include "engine/renderer/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {
namespace {

// Decodes `fullPath` and premultiplies it; false (logged by Image and here) on failure.
bool decodeForTexture(const std::string& name, const std::string& fullPath, Image& image) {
    if (!image.initWithFile(fullPath)) {
        logPrint(LogPriority::Error, "engine", "texture cache: cannot load '%s': %s", name.c_str(),
                 imageErrorName(image.lastError()));
        return false;
    }
    // Done here so the worker carries the cost; an image with alpha then needs no conversion in
    // initWithImage().
    image.premultiplyAlpha();
    return true;
}

// Loads `fullPath` straight into `texture` (decoded, premultiplied and uploaded strip by
// strip); false (logged by the decoder or the texture and here) on failure.
bool loadTexture(const std::string& name, const std::string& fullPath, float scale,
                 Texture2D& texture) {
    ImageError error = ImageError::None;
    if (texture.initWithImageFile(fullPath, scale, &error))
        return true;
    // None means the decode succeeded and GL failed; Refused is likewise reported as an upload
    // failure. Other values name a problem with the file.
    if (error != ImageError::None && error != ImageError::Refused)
        logPrint(LogPriority::Error, "engine", "texture cache: cannot load '%s': %s", name.c_str(),
                 imageErrorName(error));
    else
        logPrint(LogPriority::Error, "engine", "texture cache: cannot upload '%s'", name.c_str());
    return false;
}

} // namespace

// One worker thread decoding requests in order. Requests and results cross threads under the
// mutex; textures and callbacks never leave the render thread.
struct TextureCache::AsyncWorker {
    // A job moves by unique_ptr from queue to worker to done to the render thread. It has one
    // holder at a time, so its fields are used without the lock once it is taken out.
    struct Job {
        std::string name;
        AsyncCallback callback;
        bool alreadyCached = false; // nothing to decode: answer with the cached texture
        // Filled by the worker:
        std::string fullPath;
        float scale = 1.0f;
        Image image;
        bool decoded = false;
    };

    std::mutex mutex;
    std::condition_variable wake; // new work, for the worker
    std::condition_variable idle; // a job finished, for waitForAsyncDecoding()
    std::deque<std::unique_ptr<Job>> queue;
    std::deque<std::unique_ptr<Job>> done;
    // True while the worker holds a job that is in neither queue.
    bool busy = false;
    std::thread thread;

    // The thread starts in this initialiser and uses the other members at once, so it must stay
    // the last one declared.
    AsyncWorker() : thread([this] { run(); }) {}

    // Loops without end. The lock is held except during lookup and decoding, so the render thread
    // can add requests and collect results meanwhile.
    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return !queue.empty(); });
            std::unique_ptr<Job> job = std::move(queue.front());
            queue.pop_front();
            busy = true;
            lock.unlock();
            // Cached requests pass through the queue as well, which keeps callbacks in the order
            // of the requests.
            if (!job->alreadyCached) {
                const FileLookup found = FileUtils::getInstance().lookup(job->name);
                if (!found.found()) {
                    logPrint(LogPriority::Error, "engine", "texture cache: '%s' not found",
                             job->name.c_str());
                } else {
                    job->fullPath = found.fullPath;
                    job->scale = found.scale;
                    job->decoded = decodeForTexture(job->name, job->fullPath, job->image);
                }
            }
            // Storing the job and clearing busy under one lock means no observer sees the job
            // missing from both.
            lock.lock();
            done.push_back(std::move(job));
            busy = false;
            idle.notify_all();
        }
    }
};

TextureCache& TextureCache::getInstance() {
    // Never destroyed: the worker may still be waiting for work when the process ends.
    static TextureCache* const s_cache = new TextureCache();
    return *s_cache;
}

TextureCache::TextureCache() = default;

Texture2D* TextureCache::addImage(const std::string& name) {
    ENGINE_FAIL_IF(name.empty(), nullptr, "texture cache: empty file name");
    // The lookup comes before the cache search because files are keyed by full path: two names
    // that resolve to the same file share one texture.
    const FileLookup found = FileUtils::getInstance().lookup(name);
    ENGINE_FAIL_IF(!found.found(), nullptr, "texture cache: '%s' not found", name.c_str());
    auto cached = m_textures.find(found.fullPath);
    if (cached != m_textures.end())
        return cached->second.texture.get();

    auto texture = makeRef<Texture2D>();
    if (!loadTexture(name, found.fullPath, found.scale, *texture))
        return nullptr;
    // Reached after a successful load only, so a failed file leaves no entry and is tried again
    // next time. The cache owns the texture; callers that keep it must retain it.
    m_textures[found.fullPath] = Entry{texture, found.scale, true};
    return texture.get();
}

void TextureCache::addImageAsync(const std::string& name, AsyncCallback callback) {
    if (!m_worker)
        m_worker = std::make_unique<AsyncWorker>();
    auto job = std::make_unique<AsyncWorker::Job>();
    job->name = name;
    job->callback = std::move(callback);
    // Decided here, on the calling thread, so that the worker need not read m_textures.
    job->alreadyCached = !name.empty() && textureForKey(name) != nullptr;
    std::lock_guard<std::mutex> lock(m_worker->mutex);
    m_worker->queue.push_back(std::move(job));
    m_worker->wake.notify_one();
}

size_t TextureCache::processAsyncResults() {
    if (!m_worker)
        return 0;
    // Results are taken out under the lock and handled after it is released. A callback may call
    // addImageAsync(), which locks the same mutex and would deadlock if it were still held.
    std::deque<std::unique_ptr<AsyncWorker::Job>> finished;
    {
        std::lock_guard<std::mutex> lock(m_worker->mutex);
        finished.swap(m_worker->done);
    }
    for (auto& job : finished) {
        Texture2D* texture = nullptr;
        if (job->alreadyCached) {
            texture = textureForKey(job->name);
            // Removed since the request: load it again now.
            if (!texture)
                texture = addImage(job->name);
        } else if (job->decoded) {
            // A synchronous load may have cached the same file meanwhile.
            texture = textureForKey(job->fullPath);
            // Two queued requests for one file are both decoded, but the second finds the texture
            // of the first here and its image is dropped.
            if (!texture) {
                auto made = makeRef<Texture2D>();
                if (made->initWithImage(job->image, job->scale)) {
                    m_textures[job->fullPath] = Entry{made, job->scale, true};
                    texture = made.get();
                } else {
                    logPrint(LogPriority::Error, "engine", "texture cache: cannot upload '%s'",
                             job->name.c_str());
                }
            }
        }
        // Runs for failed requests too, with a null texture, so a caller counting its answers gets
        // one per request.
        if (job->callback)
            job->callback(texture);
    }
    return finished.size();
}

void TextureCache::waitForAsyncDecoding() {
    if (!m_worker)
        return;
    std::unique_lock<std::mutex> lock(m_worker->mutex);
    // Waits for decoding alone. Textures and callbacks still need a processAsyncResults() call
    // afterwards.
    m_worker->idle.wait(lock, [this] { return m_worker->queue.empty() && !m_worker->busy; });
}

size_t TextureCache::pendingAsyncCount() const {
    if (!m_worker)
        return 0;
    std::lock_guard<std::mutex> lock(m_worker->mutex);
    // Two jobs queued, one being decoded and one finished count as 4. A finished job counts until
    // processAsyncResults() collects it.
    return m_worker->queue.size() + m_worker->done.size() + (m_worker->busy ? 1 : 0);
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
    // The name is tried as it stands first, which finds full paths and addTexture() keys without a
    // file lookup.
    auto found = m_textures.find(name);
    if (found == m_textures.end() && !name.empty()) {
        const FileLookup lookup = FileUtils::getInstance().lookup(name);
        if (lookup.found())
            found = m_textures.find(lookup.fullPath);
    }
    return found == m_textures.end() ? nullptr : found->second.texture.get();
}

std::string TextureCache::keyForTexture(const Texture2D* texture) const {
    // A linear search, as the map is keyed by name; a texture that is not cached gives an empty
    // string.
    for (const auto& entry : m_textures) {
        if (entry.second.texture.get() == texture)
            return entry.first;
    }
    return {};
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    ENGINE_FAIL_IF(key.empty() || !texture, , "texture cache: addTexture needs a key and texture");
    // Replaces any entry under the key. The false marks it as not from a file, so
    // reloadAllTextures() will not try to read the key as a path.
    m_textures[key] = Entry{texture, texture->contentScale(), false};
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture)
        return;
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second.texture.get() == texture) {
            // Erasing invalidates the iterator, so the loop ends here. A texture stored under two
            // keys keeps its other entry.
            m_textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    // An exact key wins, and the file lookup is tried only when nothing was erased.
    if (m_textures.erase(name) > 0 || name.empty())
        return;
    const FileLookup lookup = FileUtils::getInstance().lookup(name);
    if (lookup.found())
        m_textures.erase(lookup.fullPath);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the cache's own reference, so nobody else is holding the texture.
        if (it->second.texture->getReferenceCount() == 1)
            it = m_textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
}

// Fills the existing Texture2D objects again, so nodes holding them need no update. Entries from
// addTexture() are left without a GL object, since there is no file to read them from.
void TextureCache::reloadAllTextures() {
    for (auto& entry : m_textures) {
        Texture2D* texture = entry.second.texture.get();
        texture->releaseGLObject(); // it died with the old context
        if (!entry.second.fromFile)
            continue;
        // The key of a file entry is its full path, so it serves as both name and path, and the
        // stored scale makes a new lookup unnecessary.
        if (!loadTexture(entry.first, entry.first, entry.second.scale, *texture))
            logPrint(LogPriority::Error, "engine", "texture cache: reloading '%s' failed",
                     entry.first.c_str());
    }
}

} // namespace engine
