// AudioEngine: background music and sound effects, in front of a replaceable backend.
//
// One background music at a time (preload, play with or without looping, pause, resume,
// rewind, stop) and any number of effects, each play giving a sound id (never 0) for pausing,
// resuming or stopping it. Paths are full paths (callers resolve them through FileUtils).
// Volumes are 0.0 to 1.0; the engine clamps what it is given before the backend sees it.
//
// The backend is chosen at start-up (setBackend): a RecordingAudioBackend by default, which
// plays nothing and records every call (headless runs, tests); the desktop host installs a
// real one. The engine owns its backend. Process-wide singleton; render thread only.
#pragma once

#include <memory>
#include <string>

namespace engine {

// What a sound backend implements. Ids returned by playEffect are non-zero; 0 means the
// effect could not be started.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    // releaseData: also free the decoded music.
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void rewindBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual float getBackgroundMusicVolume() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;

    virtual unsigned playEffect(const std::string& path, bool loop) = 0;
    virtual void pauseEffect(unsigned soundId) = 0;
    virtual void resumeEffect(unsigned soundId) = 0;
    virtual void stopEffect(unsigned soundId) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    // Loads in the background where the backend can; the default loads at once.
    virtual void preloadEffectAsync(const std::string& path) { preloadEffect(path); }
    virtual void unloadEffect(const std::string& path) = 0;
    virtual float getEffectsVolume() const = 0;
    virtual void setEffectsVolume(float volume) = 0;

    // Stops everything and frees every sound; the backend may be used again afterwards.
    virtual void end() = 0;
};

class RecordingAudioBackend;

class AudioEngine {
public:
    static AudioEngine& getInstance();

    // Installs `backend` (nullptr: a new RecordingAudioBackend); returns the installed one.
    AudioBackend& setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& getBackend() { return *m_backend; }
    // The installed backend when it is a recording one, else nullptr.
    RecordingAudioBackend* getRecordingBackend();

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = true);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    float getBackgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);

    // 0 (logged) for an empty path.
    unsigned playEffect(const std::string& path, bool loop = false);
    void pauseEffect(unsigned soundId);
    void resumeEffect(unsigned soundId);
    void stopEffect(unsigned soundId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& path);
    void preloadEffectAsync(const std::string& path);
    void unloadEffect(const std::string& path);
    float getEffectsVolume() const;
    void setEffectsVolume(float volume);

    // Stops and frees everything (the application calls it when it shuts down).
    void end();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

private:
    AudioEngine();
    ~AudioEngine();

    std::unique_ptr<AudioBackend> m_backend;
};

} // namespace engine
