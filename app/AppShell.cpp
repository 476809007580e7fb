/*
 * Runs the app's life cycle: construction offers the object to the scenes as their services,
 * launch prepares the view, artwork search order, texts and scene factories before running the
 * first scene, and the background and foreground hooks pause and resume it all. A scene starts a
 * patch through ServicesForScenes; the patcher answers through the handler callbacks, and
 * completion is passed on to the running scene. The environment must be stored before a patch
 * starts, since startPatch takes its ids from there.
 */
#include "app/AppShell.h"

#include "app/AppScenes.h"
#include "app/ScreenTimeTakeover.h"
#include "app/detail/EnvironmentDocument.h"
#include "data/DataManager.h"
#include "data/ParentsSettings.h"
#include "engine/actions/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoaderRegistry.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "framework/LumoLocalizedString.h"
#include "framework/LumoShellServices.h"
#include "framework/LumoSoundManager.h"
#include "framework/LumoUtil.h"
#include "host/ZelGameUtils.h"
#include "parents/ScreenTimeKeeper.h"
#include "scenes/ToastNotices.h"
#include "widgets/LumoWidgets.h"

#include <cassert>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTag = "AppShell";

// The shell as the scenes see it.
class ServicesForScenes final : public LumoShellServices {
public:
    // Keeps only a reference, so it can be built while the shell is still under construction; the
    // shell owns it and so outlives it.
    explicit ServicesForScenes(AppShell& shell) : m_shell(shell) {}

    void startPatch() override { m_shell.startPatch(); }
    bool isPatchComplete() const override { return m_shell.isPatchComplete(); }
    bool showPatcherEvent() override { return m_shell.showPatcherEvent(); }
    const char* getKey2Str(const std::string& key, const char* fallback) const override {
        return m_shell.getKey2Str(key, fallback);
    }

private:
    AppShell& m_shell;
};

} // namespace

// The default factory and listener are set here, so a host or test that wants others must replace
// them between construction and run().
AppShell::AppShell()
    : m_firstScene(createFirstSceneForToday), m_patchCompleteListener(tellSceneOfPatchComplete),
      m_servicesForScenes(std::make_unique<ServicesForScenes>(*this)) {
    assert(!s_instance && "only one AppShell may exist");
    s_instance = this;
    LumoShellServices::install(m_servicesForScenes.get());
    LumoWidgets::installSystemClasses();
}

// Runs before the members are destroyed, so the services are withdrawn while m_servicesForScenes
// still exists. The handler, the instance pointer and the services are each cleared only when they
// are still this shell's own; a handler registered by someone else stays in place.
AppShell::~AppShell() {
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    if (ZelGamePatcher::sharedInstance()->getHandlerImpl() == this)
        ZelGamePatcher::sharedInstance()->setHandlerImpl(nullptr);
    engine::AudioEngine::getInstance().end();
    engine::LayoutLoaderRegistry::purgeShared();
    if (s_instance == this)
        s_instance = nullptr;
    if (LumoShellServices::shared() == m_servicesForScenes.get())
        LumoShellServices::install(nullptr);
}

bool AppShell::applicationDidFinishLaunching() {
    // The parents' switches act before the first scene can send anything.
    ParentsSettings::apply();
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    // The director owns the one view; its frame size came from the native-init entry.
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                  engine::ResolutionPolicy::FixedHeight);
    director->setAnimationInterval(1.0 / 60.0);
    director->setProjection2D();

    // Measured on the device frame in pixels, not on the design size set above: a width of 1536
    // counts as high resolution, 1535 does not.
    g_IsHighResolution = view->getFrameSize().width >= kHighResolutionWidth;
    const std::string lang = LumoUtil::getCurrentLanguageCode();
    // Language folders come before the shared one, so translated artwork wins. For "en" on a
    // 2048-pixel frame the order is res-en-ipadhd, res-en, res-ipadhd; on a 1280-pixel frame it is
    // res-en alone. The number beside each folder is its artwork scale.
    std::vector<engine::SearchResolution> order;
    if (g_IsHighResolution)
        order.push_back({"res-" + lang + "-ipadhd", 2.0f});
    order.push_back({"res-" + lang, 1.0f});
    if (g_IsHighResolution)
        order.push_back({"res-ipadhd", 2.0f});
    engine::FileUtils::getInstance().setSearchResolutions(order);

    LumoLocalizedString::sharedInstance()->loadXml("strings/strings.xml", lang);
    DataManager::shareInstance()->setNotices(toastNotices());
    connectAlbumAndPlayer();
    connectHomeAndColouring();
    connectHomeAndCamera();
    connectHomeAndParents();

    // The day's screen time counts from the first frame; a launch with the time used up
    // starts on the rest screen.
    ScreenTimeKeeper::sharedInstance()->load();
    // `this` serves only as the key by which the destructor unschedules the update; the lambda
    // captures nothing. Ticking before the check lets the frame that uses up the time also start
    // the takeover.
    director->getScheduler()->scheduleUpdate(this, 0, false, [](float dt) {
        ScreenTimeKeeper::sharedInstance()->tick(dt);
        takeOverWhenTimeIsUp();
    });

    // Comes after the keeper's load, because the default factory asks the keeper whether the time
    // is up. An empty factory is treated like one that returns null: the launch fails.
    engine::Scene* first = m_firstScene ? m_firstScene() : nullptr;
    ENGINE_FAIL_IF(!first, false, "AppShell: the first scene could not be made");
    director->runWithScene(first);
    return true;
}

void AppShell::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    LumoSoundManager::pauseBackgroundMusic();
    m_lastBackgroundTime = ZelGameUtils::timeFrom1970();
    ScreenTimeKeeper::sharedInstance()->enterBackground();
    engine::NotificationCenter::getInstance().postNotification(engine::kComeToBackground);
}

void AppShell::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    LumoSoundManager::resumeBackgroundMusic();
    const double now = ZelGameUtils::timeFrom1970();
    // The comparison is strict: away from 1000 to 1060 seconds is exactly 60 and does not patch, a
    // return at 1061 does.
    if (now - m_lastBackgroundTime > kPatchAgainAfter)
        startPatch();
    // Moves the mark to this return, so a second foreground call without a background call in
    // between measures from here and not from the old departure.
    m_lastBackgroundTime = now;
    engine::NotificationCenter::getInstance().postNotification(engine::kComeToForeground);
}

void AppShell::setKey2Str(const std::string& key, const std::string& value) {
    m_environment[key] = value;
}

const char* AppShell::getKey2Str(const std::string& key, const char* fallback) const {
    const auto found = m_environment.find(key);
    // Points into the map's own string. Map nodes do not move, so storing other keys leaves the
    // pointer valid.
    return found == m_environment.end() ? fallback : found->second.c_str();
}

void AppShell::setEnvJson(const char* json) {
    std::vector<std::pair<std::string, std::string>> members;
    // The whole document is read into a local list first, so a failed read leaves the stored
    // members untouched. Members of an earlier document that the new one does not name keep their
    // texts.
    if (!appdetail::readEnvironmentDocument(json ? json : "", members)) {
        engine::logPrint(engine::LogPriority::Debug, kTag,
                         "the environment document is not a JSON object; nothing stored");
        return;
    }
    for (const auto& [name, text] : members)
        setKey2Str(name, text);
}

void AppShell::startPatch() {
    m_patcherEventShown = false;
    // Registered before the run begins, so that the run's callbacks find this shell as their
    // handler.
    ZelGamePatcher::sharedInstance()->setHandlerImpl(this);
    ZelGamePatcher::initPatcher(getKey2Str("cmsid", nullptr), getKey2Str("marketid", ""));
}

const char* AppShell::onZelPatcherCheckToBeUpdatedFile(const char* config) {
    if (!config) {
        m_updatedFiles = "[]";
        return m_updatedFiles.c_str();
    }
    return DataManager::shareInstance()->parseDataToBeUpdatedFile(config);
}

void AppShell::onZelPatcherPatchComplete() {
    // The order matters to the listener: by the time the scene is told, isPatchComplete() is
    // already true and the content data has parsed the new configuration.
    m_patchComplete = true;
    DataManager::shareInstance()->parseData(ZelGamePatcher::getListConfig());
    if (m_patchCompleteListener)
        m_patchCompleteListener(engine::Director::getInstance()->getRunningScene());
}
