// LumoSoundManager: static operations in front of the engine's audio engine.
//
// Scenes name sounds by their authoring names ("sound/main/main_sound_btn.wav"). The manager
// plays, for each name, the packaged Ogg Vorbis file of the same stem when one exists (the
// name without its last four characters, plus ".ogg", found through the engine's file
// utilities and so through the resource search order), and the name unchanged otherwise.
// Conversions are cached for the life of the process: a file added later is not found under a
// name converted before. The manager remembers which effects it played or preloaded so that
// unloadAllEffects can unload them together, and does not restart background music that is
// already playing.
//
// Process-wide state (the conversion cache, the loaded effects, the current music), not
// synchronised. Render thread only.
#pragma once

#include <set>
#include <string>

class LumoSoundManager {
public:
    // The path to play for `path` (see above).
    static std::string convFilePath(const std::string& path);
    // The file utilities report that convFilePath(path) exists.
    static bool isSoundFileExist(const std::string& path);

    // Plays the converted path and remembers it; the audio engine's sound id.
    static unsigned playEffect(const std::string& path, bool loop);
    static unsigned playEffect(const std::string& path) { return playEffect(path, false); }
    static void preloadEffect(const std::string& path);
    static void preloadEffectAsync(const std::string& path);
    static void unloadEffect(const std::string& path);
    // Unloads every remembered effect; the set is empty afterwards.
    static void unloadAllEffects();
    static void stopEffect(unsigned soundId);
    static void stopAllEffects();

    // Starts the converted path as background music, looping when `loop`. With `skipIfSame`,
    // nothing happens when that music is the current one and is playing. With `preload`, the
    // music is preloaded first.
    static void playBackgroundMusic(const std::string& path, bool loop, bool skipIfSame,
                                    bool preload);
    static void playBackgroundMusic(const std::string& path) {
        playBackgroundMusic(path, true, true, false);
    }
    static void preloadBackgroundMusic(const std::string& path);
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    // Stops the music without releasing its data, then pauses it.
    static void stopBackgroundMusic();
    static void setBackgroundMusicVolume(float volume);
    static float getBackgroundMusicVolume();

    // The converted paths of the effects played or preloaded and not unloaded since.
    static const std::set<std::string>& getLoadedEffectPaths();
    // The converted path of the background music last started ("" before any).
    static const std::string& getCurrentBackgroundMusicPath();
    // Empties the cache, the loaded set and the current music (tests switch resource roots).
    static void resetStateForTesting();

private:
    LumoSoundManager() = delete;
};
