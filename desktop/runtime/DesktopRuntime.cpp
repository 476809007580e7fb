/*
 * Drives the engine one frame at a time against a single surface, together with its clock, input,
 * sound, video and camera. createSurface() settles on a window or a headless surface, and m_kind
 * tells the later calls which one they have. frame() builds the picture from the scene downwards,
 * which works only with the transparent clear colour set in applicationStarted(). Window callbacks
 * gather bits in m_events until pumpEvents() hands them out. Video reports leave through the
 * MoviePlayerProxy handler. shutdown() takes the parts down while the surface still exists and
 * puts m_kind back to None.
 */
#include "desktop/runtime/DesktopRuntime.h"

#include "app/AppNativeInit.h"
#include "desktop/native/MediaLibrary.h"
#include "desktop/runtime/DeferredPlayer.h"
#include "desktop/runtime/DesktopTestApp.h"
#include "desktop/runtime/MediaLoader.h"
#include "desktop/runtime/ObservedAudioBackend.h"
#include "engine/app/Application.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLSurface.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/ShaderCache.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "host/MoviePlayerProxy.h"

#include <cstdlib>

namespace desktop {

namespace {
constexpr const char* kTag = "DesktopRuntime";

// The scene's empty areas are transparent; this blend puts what is drawn under them.
constexpr engine::BlendFunc kUnder{engine::blend::OneMinusDstAlpha, engine::blend::One};

// The projection of what the runtime draws under and over the scene: the surface's pixels.
void useSurfacePixels(int w, int h) {
    engine::Renderer& renderer = engine::Renderer::getInstance();
    renderer.setViewport(0, 0, w, h);
    renderer.setProjection(
        engine::Renderer::orthographic(static_cast<float>(w), static_cast<float>(h)));
    // Identity, so the quad corners below count directly as pixels, whatever transform the scene
    // had loaded.
    renderer.loadMatrix(engine::AffineTransform::identity());
}

// The black under everything else of the frame, where the scene, the video and the camera
// leave it transparent.
void drawBlackUnder(int w, int h) {
    // The corners go row by row, not around the edge.
    const engine::Vec2 corners[4] = {{0, 0},
                                     {static_cast<float>(w), 0},
                                     {0, static_cast<float>(h)},
                                     {static_cast<float>(w), static_cast<float>(h)}};
    const engine::Color4B black[4] = {
        {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
    // A pixel with alpha 0 takes the black in full, one with alpha 1 takes none. At alpha 0.25 the
    // result is 0.75 * 1 + 0.25 = 1, so the finished frame is opaque and what was drawn earlier
    // keeps its colour.
    engine::Renderer::getInstance().drawColorQuad(corners, black, kUnder);
}
} // namespace

// The player's reports go to MoviePlayerProxy's handler, as the host's callbacks do.
class ProxyVideoListener final : public VideoPlayerListener {
public:
    void onPrepared(int positionMs, int durationMs) override {
        // The handler is fetched anew for each report, because a scene may replace or clear it
        // between two of them. With none set the report is dropped.
        if (auto* handler = MoviePlayerProxy::sharedInstance()->getHandler())
            handler->onMoviePlayerPrepared(true, positionMs, durationMs);
    }
    void onPlayingInfo(bool playing, int positionMs, int durationMs) override {
        if (auto* handler = MoviePlayerProxy::sharedInstance()->getHandler())
            handler->onMoviePlayerPlayingInfo(playing, positionMs, durationMs);
    }
    void onComplete() override {
        if (auto* handler = MoviePlayerProxy::sharedInstance()->getHandler())
            handler->onMoviePlayerComplete();
    }
    void onError(VideoError error) override {
        MediaLibrary* media = mediaLibrary(); // there: it made the player reporting this
        // Logged before the handler is looked up, so the error leaves a trace even when no scene
        // listens.
        engine::logPrint(engine::LogPriority::Warn, kTag, "video error: %s",
                         media ? media->errorName(error) : "no media library");
        if (auto* handler = MoviePlayerProxy::sharedInstance()->getHandler())
            handler->onMoviePlayerError();
    }
    void onScreenshot(const uint8_t* bytes, size_t length) override {
        if (auto* handler = MoviePlayerProxy::sharedInstance()->getHandler())
            handler->onScreenShotReceived(bytes, static_cast<int>(length));
    }
};

DesktopRuntime& DesktopRuntime::instance() {
    // No destructor runs at process exit, so giving back the surface and the other parts depends
    // on a call to shutdown().
    static DesktopRuntime* runtime = new DesktopRuntime(); // lives as long as the process
    return *runtime;
}

// Defaulted here and not in the header, because the unique_ptr members need the complete types
// that the header only forward declares.
DesktopRuntime::DesktopRuntime() = default;
DesktopRuntime::~DesktopRuntime() = default;

void DesktopRuntime::prepareHeadlessDriver() {
    // The member defaults of SurfaceRequest supply the size, 1366 x 768, so the warm-up follows
    // any change made there.
    const SurfaceRequest defaults;
    engine::prepareHeadlessDriver(defaults.width, defaults.height, [](int w, int h) {
        engine::Renderer::getInstance().clear(engine::Color4F{0, 0, 0, 1});
        useSurfacePixels(w, h);
        drawBlackUnder(w, h);
    });
}

SurfaceKind DesktopRuntime::createSurface(const SurfaceRequest& request) {
    // A second call ignores its request. A new surface can be made only after shutdown() or a
    // failed attempt.
    if (m_kind != SurfaceKind::None)
        return m_kind;
    if (!request.resourceDirs.empty()) {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(request.resourceDirs.front());
        files.setSearchPaths(request.resourceDirs);
    }
    // The requested locale wins over LANG. getenv() returns null for an unset variable, and a
    // std::string must not be built from that, hence the last choice of "".
    const char* fromEnvironment = std::getenv("LANG");
    const std::string locale = !request.locale.empty() ? request.locale
                               : fromEnvironment       ? fromEnvironment
                                                       : "";
    engine::Device::setLanguage(engine::languageFromLocale(locale));
    const std::string tag = engine::languageTagFromLocale(locale);
    // Without a tag the list is empty, not a list holding one empty string.
    engine::Device::setPreferredLanguages(tag.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{tag});

    // A window needs the media library now; headless runs load it for their first video.
    MediaLibrary* media = request.headless ? nullptr : mediaLibrary();
    // Null for a headless request and also when the library could not be loaded; both continue at
    // the headless branch below.
    if (media) {
        WindowDesc desc;
        desc.title = request.title;
        desc.width = request.width;
        desc.height = request.height;
        MediaWindow window = media->openWindow(desc);
        // An empty surface is how a failed openWindow() shows; nothing has been stored in the
        // members by then.
        if (window.surface) {
            engine::Device::setDpi(request.dpi > 0 ? request.dpi : window.displayDpi);
            m_input = std::move(window.input);
            m_input->setViewSize(window.surface->width(), window.surface->height());
            m_input->setPixelScale(window.pixelScale);
            // The callbacks note what happened and leave the reaction to the reader of
            // pumpEvents(). Only a resize is also applied at once, so the next frame already has
            // the new size. The bits are or-ed, so two resizes before a read show up as one.
            m_input->setCallbacks({[this] { m_events |= kEventBackground; },
                                   [this] { m_events |= kEventForeground; },
                                   [this](int w, int h) {
                                       applyFrameSize(w, h);
                                       m_events |= kEventResized;
                                   },
                                   [this] { m_events |= kEventQuit; }});
            // The move empties window.surface, so its width and height had to be read before this
            // point.
            m_surface = std::move(window.surface);
            m_kind = SurfaceKind::Window;
            // The mixer is wrapped so that playedSounds() can list the effects of a window run
            // too.
            engine::AudioEngine::getInstance().setBackend(
                std::make_unique<ObservedAudioBackend>(media->createMixer()));
        } else {
            engine::logPrint(engine::LogPriority::Info, kTag,
                             "no window could be opened; running headless");
        }
    }
    // Taken for a headless request, a missing media library and a window that did not open alike.
    // The requested width and height then count as pixels.
    if (m_kind == SurfaceKind::None) {
        m_surface = engine::createHeadlessSurface(request.width, request.height);
        // The context must be current before anything uses GL. On failure the surface is dropped
        // and m_kind stays None, so frame() does nothing and a later call may try again.
        if (!m_surface || !m_surface->makeCurrent()) {
            m_surface.reset();
            engine::logPrint(engine::LogPriority::Error, kTag, "no headless GL surface");
            return SurfaceKind::None;
        }
        engine::Device::setDpi(request.dpi);
        m_virtualClock = std::make_unique<engine::VirtualClock>();
        // The clock is installed by raw pointer and stays owned here; shutdown() uninstalls it
        // before destroying it.
        engine::Clock::setCurrent(m_virtualClock.get());
        engine::Director::getInstance()->setVirtualTime(true);
        engine::AudioEngine::getInstance().setBackend(nullptr); // recording, no device
        m_kind = SurfaceKind::Headless;
    }
    m_overlay = std::make_unique<HostOverlay>();
    return m_kind;
}

int DesktopRuntime::width() const {
    return m_surface ? m_surface->width() : 0;
}

int DesktopRuntime::height() const {
    return m_surface ? m_surface->height() : 0;
}

void DesktopRuntime::applyFrameSize(int width, int height) {
    // An empty size is ignored and the view keeps its last one.
    if (width <= 0 || height <= 0)
        return;
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    if (m_input)
        m_input->setViewSize(width, height);
}

void DesktopRuntime::startTestApp(int width, int height, const std::string& environment) {
    if (m_testApp)
        return;
    engine::logPrint(engine::LogPriority::Debug, "main", "nativeInit : first.. (test scene)");
    // The frame size has to be known before run(), because the application sets its design
    // resolution on this same view when it launches.
    engine::Director::getInstance()->getOpenGLView()->setFrameSize(static_cast<float>(width),
                                                                   static_cast<float>(height));
    m_testApp = std::make_unique<DesktopTestApp>();
    m_testApp->setEnvJson(environment);
    // After a failed start m_testApp stays set, so later calls do not try again.
    if (!m_testApp->run())
        engine::logPrint(engine::LogPriority::Error, "main", "the application did not start");
}

void DesktopRuntime::applicationStarted() {
    // The alpha of 0 is what counts: kUnder adds nothing where alpha is already 1, so an opaque
    // clear would hide the camera and the video.
    engine::Director::getInstance()->setClearColor({0, 0, 0, 0});
}

int DesktopRuntime::pumpEvents() {
    if (m_input && !m_input->pumpEvents())
        m_events |= kEventQuit;
    // Read and cleared together, so each event is handed out once. A resize and a quit in one pump
    // give 8 | 1 = 9, and the next call starts again from 0.
    const int events = m_events;
    m_events = 0;
    return events;
}

bool DesktopRuntime::frame() {
    // True, because a missing surface does not mean that the application has ended.
    if (!m_surface)
        return true;
    engine::Director* director = engine::Director::getInstance();
    // In the background the director stands still, but time goes on.
    if (m_virtualClock && !director->isAnimating())
        m_virtualClock->advance(director->getAnimationInterval());
    // Ahead of the director, so a change that a report makes to the scene is drawn in this same
    // frame.
    if (m_player)
        m_player->update();
    // Tests the member instead of calling camera(), which would make a camera nobody has asked
    // for.
    if (m_camera)
        m_camera->update(clockNow(), width(), height());
    director->mainLoop();
    drawUnderScene();
    if (m_overlay)
        m_overlay->draw();
    // After the overlay, so that it is in the picture, and before the swap, which may leave the
    // back buffer undefined.
    if (!m_shotPath.empty())
        writeShot();
    m_surface->swapBuffers();
    // A pbuffer presents nothing: the frame is done when its drawing is, as a window's is
    // when it reaches the display.
    if (m_kind == SurfaceKind::Headless)
        glFinish();
    return !director->hasEnded();
}

void DesktopRuntime::drawUnderScene() {
    const int w = width(), h = height();
    engine::Renderer& renderer = engine::Renderer::getInstance();
    useSurfacePixels(w, h);
    // With kUnder the first thing drawn ends up on top, so the camera covers the video and both
    // cover the black.
    if (m_camera)
        m_camera->draw(w, h, kUnder);
    engine::Texture2D* texture = m_player ? m_player->frameTexture() : nullptr;
    // There may be no frame or no size yet, and a height of 0 must not reach the division below.
    if (texture && m_player->videoWidth() > 0 && m_player->videoHeight() > 0) {
        // The whole frame fitted into the view, centred (view modes 4 and 5).
        const double aspect = double(m_player->videoWidth()) / m_player->videoHeight();
        // Fits the width first and falls back to the height. A 640 x 480 video in a 1366 x 768
        // view has aspect 1.333 and would be 1024.5 high; that is too much, so it becomes 1024 x
        // 768 with x0 = 171 and y0 = 0.
        double fw = w, fh = w / aspect;
        if (fh > h) {
            fh = h;
            fw = h * aspect;
        }
        const float x0 = static_cast<float>((w - fw) / 2), y0 = static_cast<float>((h - fh) / 2);
        const float x1 = x0 + static_cast<float>(fw), y1 = y0 + static_cast<float>(fh);
        engine::Quad quad;
        // The bottom corners take v = 1 and the top ones v = 0, because the rows of a video frame
        // start at the top while y grows upwards here.
        quad.bl = {x0, y0, {}, 0, 1};
        quad.br = {x1, y0, {}, 1, 1};
        quad.tl = {x0, y1, {}, 0, 0};
        quad.tr = {x1, y1, {}, 1, 0};
        renderer.drawQuads(texture, nullptr, kUnder, &quad, 1);
    }
    drawBlackUnder(w, h);
    // Anything still batched has to reach GL before the overlay, the screenshot or the swap
    // follows.
    renderer.flush();
}

void DesktopRuntime::requestShot(const std::string& path) {
    // A second request before the next frame replaces the first. An empty path asks for nothing,
    // since frame() tests the path.
    m_shotPath = path;
    m_shotResult = -1;
}

void DesktopRuntime::writeShot() {
    engine::Image image;
    // If the pixels cannot be read, && skips the save and no file is attempted.
    const bool written = engine::readFramebufferPixels(0, 0, width(), height(), image) &&
                         image.saveToFile(m_shotPath);
    if (!written)
        engine::logPrint(engine::LogPriority::Error, kTag, "could not write %s",
                         m_shotPath.c_str());
    m_shotResult = written ? 1 : 0;
    // Cleared after a failure too, so one request means one attempt and not one per frame.
    m_shotPath.clear();
}

void DesktopRuntime::enterBackground() {
    engine::Application* app = engine::Application::sharedApplication();
    // Without an application the flag stays unset, so the call can be repeated once there is one.
    if (m_background || !app)
        return;
    m_background = true;
    // Touches are cancelled before the application is told, so that none stays held down while it
    // is away.
    engine::TouchDispatcher::getInstance().cancelAllTouches();
    // Only a playing video is paused; enterForeground() does not start it again.
    if (m_player && m_player->isPlaying())
        m_player->pause();
    app->applicationDidEnterBackground();
}

void DesktopRuntime::enterForeground() {
    engine::Application* app = engine::Application::sharedApplication();
    // A return without an earlier enterBackground() is ignored, which keeps the two application
    // calls paired.
    if (!m_background || !app)
        return;
    m_background = false;
    app->applicationWillEnterForeground();
}

void DesktopRuntime::touch(TouchPhase phase, int id, float x, float y) {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const engine::Rect& port = view->getViewPortRect();
    // Goes from design points back to view pixels and turns y over, since the dispatcher counts
    // from the top. With a scale of 0.5, a port at 0, 0 and a frame height of 384, the point (100,
    // 700) becomes (50, 384 - 350) = (50, 34).
    const float viewX = port.origin.x + x * view->getScaleX();
    const float viewY = view->getFrameSize().height - (port.origin.y + y * view->getScaleY());
    engine::TouchDispatcher& touches = engine::TouchDispatcher::getInstance();
    switch (phase) {
    case TouchPhase::Began:
        touches.handleTouchBegin(id, viewX, viewY);
        break;
    case TouchPhase::Moved:
        touches.handleTouchMove(id, viewX, viewY);
        break;
    case TouchPhase::Ended:
        touches.handleTouchEnd(id, viewX, viewY);
        break;
    case TouchPhase::Cancelled:
        touches.handleTouchCancel(id, viewX, viewY);
        break;
    }
}

bool DesktopRuntime::backKey() {
    return engine::KeypadDispatcher::getInstance().dispatchBackKey();
}

double DesktopRuntime::clockNow() const {
    return engine::Clock::current().now();
}

std::vector<std::string> DesktopRuntime::playedSounds() const {
    std::vector<std::string> played;
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    // The type of the backend tells which one createSurface() installed.
    if (auto* observed = dynamic_cast<ObservedAudioBackend*>(&audio.getBackend()))
        return observed->playedEffects();
    // The recording holds other operations as well, so it is filtered. Order and repeats are kept:
    // an effect played twice is listed twice.
    if (auto* recording = audio.getRecordingBackend())
        for (const engine::AudioCall& call : recording->calls())
            if (call.operation == "playEffect")
                played.push_back(call.path);
    return played;
}

void DesktopRuntime::startMoviePlayer() {
    if (m_player)
        return;
    // The players get this listener as a raw pointer, so it is kept from one player to the next
    // and not released with them.
    if (!m_listener)
        m_listener = std::make_unique<ProxyVideoListener>();
    // Runs either at once or later from DeferredPlayer, so it looks up the library and m_kind when
    // called and not when made.
    auto makePlayer = [this]() -> std::unique_ptr<MediaPlayer> {
        MediaLibrary* media = mediaLibrary();
        if (!media)
            return nullptr; // logged; the scene is told its video cannot play
        // Made once and reused by later players. Headless it stays empty and the player gets a
        // null sink.
        if (m_kind == SurfaceKind::Window && !m_videoSound)
            m_videoSound = media->createVideoSound();
        return media->createPlayer(m_listener.get(), m_videoSound.get());
    };
    // Headless, the media library is loaded at the next frame's start, not inside this one.
    if (isMediaLibraryLoaded() && mediaLibrary())
        m_player = makePlayer();
    else
        m_player = std::make_unique<DeferredPlayer>(makePlayer, m_listener.get());
}

void DesktopRuntime::endMoviePlayer() {
    if (!m_player)
        return;
    m_player->close();
    m_player.reset();
}

void DesktopRuntime::configureCamera(const CameraSettings& settings) {
    m_cameraSettings = settings;
    // The next camera() call builds a new one from these settings. A reference obtained earlier is
    // no longer valid after this.
    m_camera.reset();
}

DesktopCamera& DesktopRuntime::camera() {
    if (!m_camera)
        m_camera = std::make_unique<DesktopCamera>(
            m_cameraSettings, [](const std::string& device) -> std::unique_ptr<CameraSource> {
                MediaLibrary* media = mediaLibrary(); // logged when it cannot be loaded
                // Even with a null source the DesktopCamera itself exists, so camera() can return
                // a reference.
                return media ? media->openCamera(device) : nullptr;
            });
    return *m_camera;
}

void DesktopRuntime::shutdown() {
    if (m_kind == SurfaceKind::None)
        return;
    // The steps below may free GL objects, which needs the context to be current.
    if (m_surface)
        m_surface->makeCurrent();
    engine::Director::getInstance()->end();
    engine::Director::getInstance()->mainLoop(); // lets the ended scenes go
    endMoviePlayer();
    m_camera.reset();
    m_testApp.reset();
    appNativeShutdown();
    m_overlay.reset();
    // Only after endMoviePlayer(), because the player was given a raw pointer to this sink.
    m_videoSound.reset();
    m_input.reset();
    engine::AudioEngine::getInstance().setBackend(nullptr);
    // After the scenes, player, camera and overlay, since their GL objects belong to this context.
    m_surface.reset();
    if (m_virtualClock) {
        // Uninstalled first, or Clock::current() would refer to a destroyed clock.
        engine::Clock::setCurrent(nullptr);
        m_virtualClock.reset();
    }
    m_kind = SurfaceKind::None;
}

} // namespace desktop
