// MediaLibrary: the desktop host's media part behind a small interface - the SDL2 window with
// its input, the SDL2_mixer sound, the FFmpeg video player with its SDL sound sink, and video
// devices as cameras (FFmpeg's libavdevice).
//
// The part is built into a library of its own, libplayroom_media.so, beside libplayroom.so:
// SDL2, SDL2_mixer and FFmpeg pull in well over a hundred shared libraries, and loading them
// with libplayroom.so would cost every start (headless runs never open a window and most never
// play a video). The runtime loads the library the first time it needs it
// (desktop/runtime/MediaLoader.h) and reaches it only through this interface, so nothing of
// SDL or FFmpeg is linked into libplayroom.so. The library finds the engine in
// libplayroom.so (it is linked against it): one engine per process.
//
// The library exports one C entry, kMediaLibraryEntry, answering the process-wide
// MediaLibrary (never null, lives as long as the process). Everything it makes is owned by the
// caller and, like the classes it wraps, used on the render thread only.
#pragma once

#include "desktop/native/CameraSource.h"
#include "desktop/native/SdlEventTranslator.h"
#include "desktop/native/SdlWindowSurface.h"
#include "desktop/native/VideoPlayer.h"
#include "engine/platform/AudioEngine.h"
#include "engine/renderer/GLSurface.h"

#include <memory>
#include <string>

namespace engine {
class Texture2D;
}

namespace desktop {

// The window's input (SdlEventTranslator's calls the runtime makes).
class WindowInput {
public:
    virtual ~WindowInput() = default;
    virtual void setCallbacks(WindowCallbacks callbacks) = 0;
    virtual void setViewSize(int width, int height) = 0;
    virtual void setPixelScale(float scale) = 0;
    // Polls and handles every pending event; false once a quit was seen.
    virtual bool pumpEvents() = 0;
};

// An opened window: its surface (current on the calling thread), its input, and what the
// runtime needs to know of it.
struct MediaWindow {
    std::unique_ptr<engine::GLSurface> surface;
    std::unique_ptr<WindowInput> input;
    float displayDpi = 0; // 0 when unknown
    float pixelScale = 1; // drawable pixels per screen coordinate
};

// The video player (VideoPlayer's calls the runtime makes; see VideoPlayer.h for each).
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;
    virtual bool open(const std::string& path) = 0;
    virtual bool openFromZip(const std::string& zipPath, const std::string& videoEntry,
                             const std::string& stillEntry) = 0;
    virtual void close() = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(int positionMs) = 0;
    virtual bool setViewMode(int mode) = 0;
    virtual bool isPlaying() const = 0;
    virtual void update() = 0;
    virtual engine::Texture2D* frameTexture() const = 0;
    virtual int videoWidth() const = 0;
    virtual int videoHeight() const = 0;
};

class MediaLibrary {
public:
    virtual ~MediaLibrary() = default;
    // A window with a GLES 2 context; an empty surface when none can be opened (logged).
    virtual MediaWindow openWindow(const WindowDesc& desc) = 0;
    // The audio engine's backend on SDL2_mixer.
    virtual std::unique_ptr<engine::AudioBackend> createMixer() = 0;
    // The video's sound on an SDL audio device of its own.
    virtual std::unique_ptr<VideoAudioSink> createVideoSound() = 0;
    // A video player reporting to the listener; the listener and the sink (either may be
    // null) must outlive it.
    virtual std::unique_ptr<MediaPlayer> createPlayer(VideoPlayerListener* listener,
                                                      VideoAudioSink* sink) = 0;
    virtual const char* errorName(VideoError error) const = 0;
    // A Video4Linux2 device (/dev/videoN) as a camera; null, logged, when it cannot be read.
    virtual std::unique_ptr<CameraSource> openCamera(const std::string& device) = 0;
    // The versions of the libraries behind it, one "name version" line each (for --version).
    virtual std::string versions() const = 0;
};

// The exported entry's name and type.
constexpr const char* kMediaLibraryEntry = "playroom_media_library";
using MediaLibraryEntry = MediaLibrary* (*)();

} // namespace desktop
