/*
 * Logs each playback command as an AudioCall and applies it to a small model of music and effects,
 * without producing sound. The commands share one list through record(), so music and effect calls
 * keep their relative order. A command is logged even when the model ignores it, such as a pause
 * while nothing plays, so the log shows what was asked and the getters show what resulted.
 */
#include "engine/platform/RecordingAudioBackend.h"

#include <cstdio>

namespace engine {
namespace {

std::string flagText(const char* name, bool value) {
    return std::string(name) + "=" + (value ? "1" : "0");
}

// %g drops trailing zeros, so 0.5f gives "0.5" and 1.0f gives "1". Its six significant digits plus
// sign and exponent fit easily in 32 bytes.
std::string volumeText(float volume) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(volume));
    return text;
}

} // namespace

// Builds the readable form from operation and arguments, so "stopEffect" with "3" becomes
// "stopEffect(3)". The returned reference points into m_calls and is good only until the next
// record() or clearCalls(), so use it at once.
AudioCall& RecordingAudioBackend::record(const char* operation, const std::string& arguments,
                                         const std::string& path, bool flag, unsigned soundId,
                                         float volume) {
    AudioCall call;
    call.operation = operation;
    call.path = path;
    call.flag = flag;
    call.soundId = soundId;
    call.volume = volume;
    call.description = call.operation + "(" + arguments + ")";
    m_calls.push_back(std::move(call));
    return m_calls.back();
}

std::vector<std::string> RecordingAudioBackend::callTexts() const {
    std::vector<std::string> texts;
    texts.reserve(m_calls.size());
    for (const AudioCall& call : m_calls)
        texts.push_back(call.text());
    return texts;
}

AudioPlayState RecordingAudioBackend::getEffectState(unsigned soundId) const {
    const auto it = m_effects.find(soundId);
    return it == m_effects.end() ? AudioPlayState::None : it->second;
}

// Paused or looping music is left as it is; only a single run that is playing can reach its end.
void RecordingAudioBackend::finishBackgroundMusic() {
    if (m_musicState == AudioPlayState::Playing && !m_musicLoops)
        m_musicState = AudioPlayState::Stopped;
}

// --- Background music -----------------------------------------------------------------------

void RecordingAudioBackend::preloadBackgroundMusic(const std::string& path) {
    record("preloadBackgroundMusic", path, path);
}

// Starts from any state, replacing the previous track, its loop flag and a pause in one step.
void RecordingAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    record("playBackgroundMusic", path + ", " + flagText("loop", loop), path, loop);
    m_musicPath = path;
    m_musicLoops = loop;
    m_musicState = AudioPlayState::Playing;
}

void RecordingAudioBackend::stopBackgroundMusic(bool releaseData) {
    record("stopBackgroundMusic", flagText("releaseData", releaseData), {}, releaseData);
    // Music that was never started stays None, so Stopped tells that something had been played.
    // The path of the last track is kept.
    if (m_musicState != AudioPlayState::None)
        m_musicState = AudioPlayState::Stopped;
}

void RecordingAudioBackend::pauseBackgroundMusic() {
    record("pauseBackgroundMusic", "");
    if (m_musicState == AudioPlayState::Playing)
        m_musicState = AudioPlayState::Paused;
}

void RecordingAudioBackend::resumeBackgroundMusic() {
    record("resumeBackgroundMusic", "");
    // Only paused music resumes; after a stop, a new playBackgroundMusic() is needed.
    if (m_musicState == AudioPlayState::Paused)
        m_musicState = AudioPlayState::Playing;
}

void RecordingAudioBackend::rewindBackgroundMusic() {
    record("rewindBackgroundMusic", "");
}

void RecordingAudioBackend::setBackgroundMusicVolume(float volume) {
    record("setBackgroundMusicVolume", volumeText(volume), {}, false, 0, volume);
    m_musicVolume = volume;
}

// --- Effects --------------------------------------------------------------------------------

unsigned RecordingAudioBackend::playEffect(const std::string& path, bool loop) {
    // Ids count up from 1 and are not reused after a stop, so a stale id does not reach a newer
    // effect. The id is taken before recording because the log line ends with it, as in
    // "playEffect(a.ogg, loop=0) -> 1".
    const unsigned id = m_nextSoundId++;
    record("playEffect", path + ", " + flagText("loop", loop), path, loop, id).description +=
        " -> " + std::to_string(id);
    m_effects[id] = AudioPlayState::Playing;
    return id;
}

void RecordingAudioBackend::pauseEffect(unsigned soundId) {
    record("pauseEffect", std::to_string(soundId), {}, false, soundId);
    auto it = m_effects.find(soundId);
    // An unknown or already stopped id is logged but changes nothing; find() is used because
    // operator[] would insert an entry for it.
    if (it != m_effects.end() && it->second == AudioPlayState::Playing)
        it->second = AudioPlayState::Paused;
}

void RecordingAudioBackend::resumeEffect(unsigned soundId) {
    record("resumeEffect", std::to_string(soundId), {}, false, soundId);
    auto it = m_effects.find(soundId);
    if (it != m_effects.end() && it->second == AudioPlayState::Paused)
        it->second = AudioPlayState::Playing;
}

void RecordingAudioBackend::stopEffect(unsigned soundId) {
    record("stopEffect", std::to_string(soundId), {}, false, soundId);
    // Stopped effects leave the map instead of being marked Stopped, so getEffectState() answers
    // None for them afterwards.
    m_effects.erase(soundId);
}

void RecordingAudioBackend::pauseAllEffects() {
    record("pauseAllEffects", "");
    for (auto& effect : m_effects)
        if (effect.second == AudioPlayState::Playing)
            effect.second = AudioPlayState::Paused;
}

// Does not remember who paused an effect: one paused alone through pauseEffect() starts playing
// again here too.
void RecordingAudioBackend::resumeAllEffects() {
    record("resumeAllEffects", "");
    for (auto& effect : m_effects)
        if (effect.second == AudioPlayState::Paused)
            effect.second = AudioPlayState::Playing;
}

void RecordingAudioBackend::stopAllEffects() {
    record("stopAllEffects", "");
    m_effects.clear();
}

void RecordingAudioBackend::preloadEffect(const std::string& path) {
    record("preloadEffect", path, path);
    m_preloaded.insert(path);
}

void RecordingAudioBackend::preloadEffectAsync(const std::string& path) {
    record("preloadEffectAsync", path, path);
    // The path counts as preloaded as soon as this call returns; there is no pending state to wait
    // for.
    m_preloaded.insert(path);
}

void RecordingAudioBackend::unloadEffect(const std::string& path) {
    record("unloadEffect", path, path);
    // Affects only the preload set; effects already playing from this path keep their state.
    m_preloaded.erase(path);
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    record("setEffectsVolume", volumeText(volume), {}, false, 0, volume);
    m_effectsVolume = volume;
}

// Clears effects and preloads but keeps the call log, both volumes, the music path and the id
// counter, so ids handed out after end() continue the old sequence.
void RecordingAudioBackend::end() {
    record("end", "");
    if (m_musicState != AudioPlayState::None)
        m_musicState = AudioPlayState::Stopped;
    m_effects.clear();
    m_preloaded.clear();
}

} // namespace engine
