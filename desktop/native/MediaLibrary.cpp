// The media library's side of MediaLibrary.h: adapters from the interface to the SDL and
// FFmpeg classes of this folder, and the exported entry.
#include "desktop/native/MediaLibrary.h"

#include "desktop/native/SdlMixerAudioBackend.h"
#include "desktop/native/SdlVideoAudioSink.h"
#include "desktop/native/V4l2Camera.h"
#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

extern "C" {
#include <libavutil/avutil.h>
}

namespace desktop {

namespace {

// Major 1, minor 2, patch 3 give "1.2.3". The fields are bytes, which to_string widens to int, so
// they print as numbers and not as characters.
std::string version(const SDL_version& v) {
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

// Holds a default-constructed translator, which feeds the process-wide dispatchers. openWindow
// sets neither callbacks, view size nor pixel scale on it, so the caller has to pass these in
// before positions and window events come out right.
class SdlWindowInput final : public WindowInput {
public:
    void setCallbacks(WindowCallbacks callbacks) override {
        m_translator.setCallbacks(std::move(callbacks));
    }
    void setViewSize(int width, int height) override { m_translator.setViewSize(width, height); }
    void setPixelScale(float scale) override { m_translator.setPixelScale(scale); }
    bool pumpEvents() override { return m_translator.pumpEvents(); }

private:
    SdlEventTranslator m_translator;
};

// Forwards each call unchanged to a VideoPlayer held by value, so destroying the adapter through
// the interface destroys the player with it.
class FfmpegPlayer final : public MediaPlayer {
public:
    // Both pointers are only passed on; ownership of the listener and the sink stays with the
    // caller.
    FfmpegPlayer(VideoPlayerListener* listener, VideoAudioSink* sink) : m_player(listener, sink) {}

    bool open(const std::string& path) override { return m_player.open(path); }
    bool openFromZip(const std::string& zipPath, const std::string& videoEntry,
                     const std::string& stillEntry) override {
        return m_player.openFromZip(zipPath, videoEntry, stillEntry);
    }
    void close() override { m_player.close(); }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void seek(int positionMs) override { m_player.seek(positionMs); }
    bool setViewMode(int mode) override { return m_player.setViewMode(mode); }
    bool isPlaying() const override { return m_player.isPlaying(); }
    void update() override { m_player.update(); }
    engine::Texture2D* frameTexture() const override { return m_player.frameTexture(); }
    int videoWidth() const override { return m_player.videoWidth(); }
    int videoHeight() const override { return m_player.videoHeight(); }

private:
    VideoPlayer m_player;
};

class SdlFfmpegLibrary final : public MediaLibrary {
public:
    MediaWindow openWindow(const WindowDesc& desc) override {
        MediaWindow opened;
        std::unique_ptr<SdlWindowSurface> window = SdlWindowSurface::create(desc);
        // The result still has its defaults here: null surface, null input, dpi 0 and scale 1.
        // Callers tell failure by the null surface.
        if (!window)
            return opened;
        // Both values are read before the move below, which leaves window null; the GLSurface that
        // the caller receives is then held through its base type.
        opened.displayDpi = window->displayDpi();
        opened.pixelScale = window->pixelScale();
        opened.surface = std::move(window);
        opened.input = std::make_unique<SdlWindowInput>();
        return opened;
    }
    std::unique_ptr<engine::AudioBackend> createMixer() override {
        return std::make_unique<SdlMixerAudioBackend>();
    }
    std::unique_ptr<VideoAudioSink> createVideoSound() override {
        return std::make_unique<SdlVideoAudioSink>();
    }
    std::unique_ptr<MediaPlayer> createPlayer(VideoPlayerListener* listener,
                                              VideoAudioSink* sink) override {
        return std::make_unique<FfmpegPlayer>(listener, sink);
    }
    const char* errorName(VideoError error) const override { return videoErrorName(error); }
    std::string versions() const override {
        // SDL and the mixer are asked at run time, so the text names the libraries actually
        // loaded, not the headers this was built with.
        SDL_version sdl;
        SDL_GetVersion(&sdl);
        const SDL_version* mixer = Mix_Linked_Version();
        return "FFmpeg " + std::string(av_version_info()) + "\nSDL " + version(sdl) +
               "\nSDL_mixer " + version(*mixer);
    }
    std::unique_ptr<CameraSource> openCamera(const std::string& device) override {
        std::string why;
        std::unique_ptr<CameraSource> camera = V4l2Camera::open(device, why);
        // V4l2Camera::open only fills in the reason, so the failure is logged here, and the caller
        // gets null.
        if (!camera)
            engine::logPrint(engine::LogPriority::Warn, "V4l2Camera", "cannot open %s: %s",
                             device.c_str(), why.c_str());
        return camera;
    }
};

} // namespace

} // namespace desktop

// The unmangled name must stay equal to kMediaLibraryEntry, by which the runtime looks it up, and
// the default visibility keeps it exported even when the build hides symbols.
extern "C" __attribute__((visibility("default"))) desktop::MediaLibrary* playroom_media_library() {
    // Built on the first call and shared by later ones; callers must not delete it.
    static desktop::SdlFfmpegLibrary library;
    return &library;
}
