/*
 * Forwards music and effect calls to one replaceable backend and keeps no playback state of its
 * own: volumes, sound ids and the playing status all come from that backend. The constructor and
 * setBackend both fall back to a RecordingAudioBackend, so m_backend is not null and the methods
 * use it unchecked. Play and preload calls stop at an empty path, and volumes are clamped before
 * they are passed on.
 */
#include "engine/platform/AudioEngine.h"

#include "engine/base/Log.h"
#include "engine/platform/RecordingAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Volumes outside 0..1 are clamped; a value that is not a number counts as silence.
float clampVolume(float volume) {
    // Tested first because every comparison with NaN is false, so std::clamp would hand it through
    // unchanged. Other values are limited: 1.5 becomes 1 and -0.2 becomes 0.
    if (std::isnan(volume))
        return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

} // namespace

AudioEngine& AudioEngine::getInstance() {
    // Left alive so that destructors of other static objects can still call the engine at exit.
    static AudioEngine* const s_instance = new AudioEngine(); // never destroyed
    return *s_instance;
}

AudioEngine::AudioEngine() : m_backend(std::make_unique<RecordingAudioBackend>()) {}

AudioEngine::~AudioEngine() = default;

AudioBackend& AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The assignment destroys the previous backend, so references and pointers to it obtained
    // earlier become invalid. Nothing is copied across: volumes, preloaded sounds and sound ids of
    // the old backend are not handed to the new one.
    m_backend = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    return *m_backend;
}

RecordingAudioBackend* AudioEngine::getRecordingBackend() {
    // Null while a backend of another type is installed. The engine keeps ownership, so the
    // pointer is good only until the next setBackend.
    return dynamic_cast<RecordingAudioBackend*>(m_backend.get());
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    ENGINE_FAIL_IF(path.empty(), , "preloadBackgroundMusic with an empty path");
    m_backend->preloadBackgroundMusic(path);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    ENGINE_FAIL_IF(path.empty(), , "playBackgroundMusic with an empty path");
    m_backend->playBackgroundMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    m_backend->stopBackgroundMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    m_backend->pauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    m_backend->resumeBackgroundMusic();
}

void AudioEngine::rewindBackgroundMusic() {
    m_backend->rewindBackgroundMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return m_backend->isBackgroundMusicPlaying();
}

float AudioEngine::getBackgroundMusicVolume() const {
    return m_backend->getBackgroundMusicVolume();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    m_backend->setBackgroundMusicVolume(clampVolume(volume));
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    // An empty path gives the id 0 without reaching the backend.
    ENGINE_FAIL_IF(path.empty(), 0u, "playEffect with an empty path");
    return m_backend->playEffect(path, loop);
}

void AudioEngine::pauseEffect(unsigned soundId) {
    m_backend->pauseEffect(soundId);
}

void AudioEngine::resumeEffect(unsigned soundId) {
    m_backend->resumeEffect(soundId);
}

void AudioEngine::stopEffect(unsigned soundId) {
    m_backend->stopEffect(soundId);
}

void AudioEngine::pauseAllEffects() {
    m_backend->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    m_backend->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    m_backend->stopAllEffects();
}

void AudioEngine::preloadEffect(const std::string& path) {
    ENGINE_FAIL_IF(path.empty(), , "preloadEffect with an empty path");
    m_backend->preloadEffect(path);
}

void AudioEngine::preloadEffectAsync(const std::string& path) {
    ENGINE_FAIL_IF(path.empty(), , "preloadEffectAsync with an empty path");
    m_backend->preloadEffectAsync(path);
}

void AudioEngine::unloadEffect(const std::string& path) {
    m_backend->unloadEffect(path);
}

float AudioEngine::getEffectsVolume() const {
    return m_backend->getEffectsVolume();
}

void AudioEngine::setEffectsVolume(float volume) {
    // The getter asks the backend, so after a call with 2.0 the value the backend was given is
    // 1.0.
    m_backend->setEffectsVolume(clampVolume(volume));
}

void AudioEngine::end() {
    // The backend object stays installed, so later calls still go to it until setBackend replaces
    // it.
    m_backend->end();
}

} // namespace engine
