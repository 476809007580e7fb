/*
 * Maps each requested sound path to the one to play and forwards the request to the audio engine.
 * Paths pass through convFilePath first, so the cache, the loaded set and the current music path
 * all deal in converted names. Playing or preloading an effect adds its name to the set and
 * unloading removes it, which is what unloadAllEffects walks. Music is tracked apart, by a single
 * path that decides whether a repeated start can be skipped.
 */
#include "framework/LumoSoundManager.h"

#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"

#include <map>

namespace {

// Requested path -> path to play; "" when the path has no Ogg twin. Only grows.
std::map<std::string, std::string> g_mapPath2NewPath;
// Converted paths of effects played or preloaded and not unloaded since.
std::set<std::string> g_SoundManagerLoadedEffectPaths;
// Converted path of the background music last started.
std::string g_strCurrentBGMPath;

engine::AudioEngine& audio() {
    return engine::AudioEngine::getInstance();
}

} // namespace

// "a/btn.wav" gives the stem "a/btn" and looks up "a/btn.ogg". A path of three characters or fewer
// is its own stem, which keeps the unsigned subtraction from wrapping.
std::string LumoSoundManager::convFilePath(const std::string& path) {
    const auto cached = g_mapPath2NewPath.find(path);
    if (cached != g_mapPath2NewPath.end())
        return cached->second.empty() ? path : cached->second;

    // The stem rule assumes a dot and a three-letter extension ("x.wav", "x.mp3").
    const std::string stem = path.size() <= 3 ? path : path.substr(0, path.size() - 4);
    const engine::FileLookup twin = engine::FileUtils::getInstance().lookup(stem + ".ogg");
    if (twin.found()) {
        // The full path maps to itself, so converting an already converted path returns it without
        // another lookup.
        g_mapPath2NewPath[twin.fullPath] = twin.fullPath;
        g_mapPath2NewPath[path] = twin.fullPath;
        return twin.fullPath;
    }
    // The empty entry records the miss, so the next request for this path skips the file lookup.
    g_mapPath2NewPath[path] = std::string();
    return path;
}

bool LumoSoundManager::isSoundFileExist(const std::string& path) {
    return engine::FileUtils::getInstance().isFileExist(convFilePath(path));
}

unsigned LumoSoundManager::playEffect(const std::string& path, bool loop) {
    const std::string converted = convFilePath(path);
    // Recorded whatever playEffect returns; repeated plays leave one entry.
    g_SoundManagerLoadedEffectPaths.insert(converted);
    return audio().playEffect(converted, loop);
}

void LumoSoundManager::preloadEffect(const std::string& path) {
    const std::string converted = convFilePath(path);
    audio().preloadEffect(converted);
    g_SoundManagerLoadedEffectPaths.insert(converted);
}

void LumoSoundManager::preloadEffectAsync(const std::string& path) {
    const std::string converted = convFilePath(path);
    audio().preloadEffectAsync(converted);
    g_SoundManagerLoadedEffectPaths.insert(converted);
}

void LumoSoundManager::unloadEffect(const std::string& path) {
    const std::string converted = convFilePath(path);
    audio().unloadEffect(converted);
    g_SoundManagerLoadedEffectPaths.erase(converted);
}

void LumoSoundManager::unloadAllEffects() {
    while (!g_SoundManagerLoadedEffectPaths.empty()) {
        // A copy, because unloadEffect erases the element that a reference would point to.
        const std::string path = *g_SoundManagerLoadedEffectPaths.begin();
        unloadEffect(path);
        // Converted paths convert to themselves, so unloadEffect removed it; erasing again
        // guarantees the loop ends whatever the cache holds.
        g_SoundManagerLoadedEffectPaths.erase(path);
    }
}

void LumoSoundManager::stopEffect(unsigned soundId) {
    audio().stopEffect(soundId);
}

void LumoSoundManager::stopAllEffects() {
    audio().stopAllEffects();
}

void LumoSoundManager::playBackgroundMusic(const std::string& path, bool loop, bool skipIfSame,
                                           bool preload) {
    const std::string converted = convFilePath(path);
    // Music that is current but no longer playing is started again.
    if (skipIfSame && converted == g_strCurrentBGMPath && audio().isBackgroundMusicPlaying())
        return;
    g_strCurrentBGMPath = converted;
    if (preload)
        audio().preloadBackgroundMusic(converted);
    audio().playBackgroundMusic(converted, loop);
}

void LumoSoundManager::preloadBackgroundMusic(const std::string& path) {
    // Leaves the current music path alone, so preloading never causes a later start to be skipped.
    audio().preloadBackgroundMusic(convFilePath(path));
}

void LumoSoundManager::pauseBackgroundMusic() {
    audio().pauseBackgroundMusic();
}

void LumoSoundManager::resumeBackgroundMusic() {
    audio().resumeBackgroundMusic();
}

void LumoSoundManager::stopBackgroundMusic() {
    // The current path is kept after a stop; a later start relies on the playing check to get past
    // the skip.
    audio().stopBackgroundMusic(false);
    audio().pauseBackgroundMusic();
}

void LumoSoundManager::setBackgroundMusicVolume(float volume) {
    audio().setBackgroundMusicVolume(volume);
}

float LumoSoundManager::getBackgroundMusicVolume() {
    return audio().getBackgroundMusicVolume();
}

const std::set<std::string>& LumoSoundManager::getLoadedEffectPaths() {
    // This is the live set, not a copy: unloading an effect while iterating over it invalidates
    // the iterator at that element.
    return g_SoundManagerLoadedEffectPaths;
}

const std::string& LumoSoundManager::getCurrentBackgroundMusicPath() {
    return g_strCurrentBGMPath;
}

void LumoSoundManager::resetStateForTesting() {
    // Only the records are cleared. Effects still loaded in the audio engine are no longer reached
    // by unloadAllEffects.
    g_mapPath2NewPath.clear();
    g_SoundManagerLoadedEffectPaths.clear();
    g_strCurrentBGMPath.clear();
}
