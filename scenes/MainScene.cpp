// MainScene: layout, the five buttons with their bursts, the back key and the patcher's events.
#include "scenes/MainScene.h"

#include "data/DataManager.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/layout/TimelineManager.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "framework/LumoShellServices.h"
#include "framework/LumoSoundManager.h"
#include "framework/StringUtil.h"
#include "host/HostClientProxy.h"
#include "host/ZelGameProperty.h"
#include "host/ZelGameUtils.h"
#include "scenes/ActivityScenes.h"
#include "scenes/AlbumScene.h"
#include "scenes/LocalUtil.h"
#include "scenes/detail/SceneText.h"
#include "widgets/LumoOnlyInScreenDrawNode.h"

#include <cmath>

using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kTag = "MainScene";
constexpr const char* kButtonSound = "sound/main/main_sound_btn.wav";
constexpr const char* kMenuButtonSound = "sound/main/main_menu_button.wav";
constexpr const char* kGameButtonSound = "sound/game/button.wav";
constexpr const char* kStarEffect = "effect/star_ef_1.ccbi";
constexpr float kNextSceneFade = 0.2f;

void debug(const std::string& text) {
    engine::logWrite(engine::LogPriority::Debug, kTag, text);
}

} // namespace

// Burst positions in scene coordinates, shared by all instances; each init overwrites the entries
// of the buttons it finds, and onMainButtonClick reads them.
Vec2 MainScene::btnScreenPosArray[MainScene::kButtonCount];
// Static, so that once the scene has been popped for exit, further back presses cannot pop a
// second time.
bool MainScene::g_exiting = false;

namespace {
// Both stay null until the application registers them; goNextScene and onPopupKidsLockResult then
// log the screen as not built and remain at home.
MainScene::SceneFactory g_pictureMenuFactory = nullptr;
MainScene::SceneFactory g_parentsCornerFactory = nullptr;
} // namespace

void MainScene::setPictureMenuFactory(SceneFactory factory) {
    g_pictureMenuFactory = factory;
}

void MainScene::setParentsCornerFactory(SceneFactory factory) {
    g_parentsCornerFactory = factory;
}

MainScene* MainScene::create() {
    auto* scene = new MainScene();
    return engine::finishCreate(scene, scene->init());
}

bool MainScene::init() {
    if (!LumoScene::init())
        return false;
    m_promotion.initAppLaunchInfo(OtherAppPromotion::kHomeRecord);
    if (!setMainLayoutFile("main/main_bg.ccbi", 2))
        debug("no main/main_bg.ccbi");

    m_windowSize = engine::Director::getInstance()->getWinSize();
    const float width = m_windowSize.width;
    const float height = m_windowSize.height;
    m_scaleX = width / 1024.0f;
    m_scaleY = height / 768.0f;

    // The top strip, pinned to the top edge whatever the screen's aspect.
    if (Node* top = loadLayoutFile("main/main_top.ccbi")) {
        LumoOnlyInScreenDrawNode* holder = LumoOnlyInScreenDrawNode::create();
        // With the anchor honoured and set to (0, 1), the position names the strip's top left
        // corner. The horizontal scale serves both axes, so the strip keeps its proportions.
        holder->ignoreAnchorPointForPosition(false);
        holder->setAnchorPoint(Vec2(0, 1));
        holder->setScale(m_scaleX);
        holder->setPosition(Vec2(0, height));
        holder->setContentSize(top->getContentSize());
        holder->addChild(top);
        addChild(holder);
        m_topHolder = holder;
    } else {
        debug("no main/main_top.ccbi");
    }

    // The 1024 x 768 buttons, centred vertically.
    const int shift = static_cast<int>((0.75f * width - height) / 2.0f);
    // The layout is scaled by width alone, so its height becomes 0.75 * width, and shift is half
    // of what exceeds the window. At 1366 x 768 that is (1024.5 - 768) / 2 = 128.25, cut to 128:
    // the layout moves down 128 and loses about as much at the top as at the bottom. On a taller
    // window shift is negative and the layout moves up.
    if (Node* buttons = loadLayoutFile("main/main_buttons.ccbi")) {
        buttons->setAnchorPoint(Vec2(0, 0));
        buttons->setScale(m_scaleX);
        buttons->setPosition(Vec2(0, static_cast<float>(-shift)));
        addChild(buttons);
        m_buttonLayout = buttons;
        // The buttons are expected in the last child of the layout's last child. If either level
        // is empty, holder stays null and each button is logged as missing instead of being
        // dereferenced.
        Node* holder = nullptr;
        if (!buttons->getChildren().empty()) {
            Node* last = buttons->getChildren().back();
            if (last && !last->getChildren().empty())
                holder = last->getChildren().back();
        }
        for (int i = 0; i < kButtonCount; ++i) {
            Node* button = holder ? holder->getChildByTag(kFirstButtonTag + i) : nullptr;
            if (!button) {
                engine::logPrint(engine::LogPriority::Debug, kTag, "no button tagged %d",
                                 kFirstButtonTag + i);
                continue;
            }
            const Vec2 p = button->getPosition();
            // Repeats the layout's scale and offset by hand, because the burst is added to the
            // scene and not to the layout. At 1366 x 768 a button at (512, 384) maps to about
            // (683, 384.25). A change to the layout's placement above must be made here too.
            btnScreenPosArray[i] = Vec2(m_scaleX * p.x, m_scaleX * p.y - static_cast<float>(shift));
        }
    } else {
        debug("no main/main_buttons.ccbi");
    }

    DataManager::shareInstance()->registerLocalPush();
    return true;
}

// --- buttons ---------------------------------------------------------------------------------

void MainScene::onMainButtonClick(int index) {
    if (index < 0 || index >= kButtonCount) {
        debug("Wrong ID!");
        return;
    }
    // One move per burst: a press while a burst runs (or the corner comes in) would replace
    // the scene a second time.
    if (m_starEffect || m_leaving)
        return;
    // goNextScene reads the choice back from the stored property, not from the member, so it has
    // to be written before the burst starts.
    m_selectedMenuId = index;
    ZelGameProperty::setInt("main_menu_selected_id", index);
    LumoSoundManager::playEffect(kMenuButtonSound);

    Node* effect = loadLayoutFile(kStarEffect);
    if (!effect) {
        debug(std::string("no ") + kStarEffect);
        return;
    }
    engine::TimelineManager* timelines = engine::TimelineManager::of(effect);
    const int autoPlay = timelines ? timelines->getAutoPlayTimeline() : -1;
    // The auto-play timeline supplies the burst's length; without one there is no delay to wait
    // for, and the press ends here.
    if (autoPlay < 0) {
        debug(std::string(kStarEffect) + " has no auto-play timeline");
        return;
    }
    effect->setPosition(btnScreenPosArray[index]);
    addChild(effect);
    // From here until goNextScene resets it, this reference also serves as the lock that makes
    // further button presses and the parents' button do nothing.
    m_starEffect = effect;
    // The delay equals the timeline's own duration, so the next scene opens when the burst has
    // played through once.
    effect->runAction(engine::Sequence::create(
        {engine::DelayTime::create(timelines->getTimelineDuration(autoPlay)),
         engine::CallFunc::create([this] { goNextScene(); })}));
}

// Picks the target from the stored index: 4 is the camera album, 0 the colouring menu, and
// anything else, including 1 to 3 and the default -1, the album. The burst is dropped first, so if
// no scene can be made the buttons respond again.
void MainScene::goNextScene() {
    if (m_starEffect) {
        m_starEffect->removeFromParent();
        m_starEffect.reset();
    }
    const int selected = ZelGameProperty::getInt("main_menu_selected_id", -1);
    if (selected == 4) {
        if (engine::Scene* cameraAlbum = ActivityScenes::createCameraAlbum(kTag))
            LocalUtil::replaceSceneByDefaultTransition(kNextSceneFade, cameraAlbum);
        return;
    }
    if (selected == 0) {
        // The picture menu starts at the picture stored under this key, so entering from home
        // begins at the first one and not at the one chosen last.
        ZelGameProperty::setInt("game_menu_selected_id", 0);
        if (!g_pictureMenuFactory) {
            scenes_detail::logScreenNotBuilt(kTag, "The colouring picture menu", "");
            return;
        }
        if (engine::Scene* menu = g_pictureMenuFactory())
            LocalUtil::replaceSceneByDefaultTransition(kNextSceneFade, menu);
        return;
    }
    if (AlbumScene* album = AlbumScene::create())
        LocalUtil::replaceSceneByDefaultTransition(kNextSceneFade, album);
}

void MainScene::onPaintClick(engine::Ref*) {
    onMainButtonClick(0);
}
void MainScene::onVideo1Click(engine::Ref*) {
    onMainButtonClick(1);
}
void MainScene::onVideo2Click(engine::Ref*) {
    onMainButtonClick(2);
}
void MainScene::onVideo3Click(engine::Ref*) {
    onMainButtonClick(3);
}
void MainScene::onCameraClick(engine::Ref*) {
    onMainButtonClick(4);
}

void MainScene::onClickCloseBtn(engine::Ref*) {
    LumoSoundManager::playEffect(kButtonSound);
    LocalUtil::hidePopup();
}

void MainScene::onClickMoreappsBtn(engine::Ref*) {
    debug("Click More Apps!");
    // An answer from a lock opened by the promotion arrives at onPopupKidsLockResult, which hands
    // it on to m_promotion.
    m_promotion.runOrInstallKovo(this, this, OtherAppPromotion::Entry::HomeMoreApps, true);
}

void MainScene::onClickParentsBtn(engine::Ref*) {
    // One lock at a time, and nothing while a burst leads elsewhere or the corner comes in.
    if (m_starEffect || m_leaving || getParentsLock() || m_promotion.getOpenLock())
        return;
    LumoSoundManager::playEffect(kButtonSound);
    PopupKidsLock* lock = PopupKidsLock::create(kParentsCornerLockKey, this);
    if (!lock)
        return; // no corner without the lock
    lock->showPopup(this, LumoPopupScene::kPopupZOrder);
    m_parentsLock = lock;
}

// A lock counts as open only while it hangs in a parent. One that was removed without reporting a
// result is still retained by the member but no longer blocks the parents' button.
PopupKidsLock* MainScene::getParentsLock() const {
    return m_parentsLock && m_parentsLock->getParent() ? m_parentsLock.get() : nullptr;
}

// Shared by two kinds of lock and told apart by key: any key but the parents' corner's goes to the
// promotion. For the corner only success decides; cancelled is not looked at.
void MainScene::onPopupKidsLockResult(const std::string& key, bool success, bool cancelled) {
    if (key != kParentsCornerLockKey) {
        m_promotion.onKidsLockResult(key, success, cancelled);
        return;
    }
    // Released before the result is judged, so that after a failed or cancelled attempt the button
    // can open a new lock.
    m_parentsLock.reset();
    if (!success || m_leaving)
        return;
    if (!g_parentsCornerFactory) {
        scenes_detail::logScreenNotBuilt(kTag, "The grown-ups' corner", "");
        return;
    }
    if (engine::Scene* corner = g_parentsCornerFactory()) {
        // Set only once the corner exists, so a factory that returns null leaves home usable.
        // During the cross-fade it keeps the buttons from replacing the scene again.
        m_leaving = true;
        LocalUtil::replaceSceneByDefaultTransition(kNextSceneFade, corner);
    }
}

// Looks the layout's selector name up in a table built on the first call. The match is exact and
// case-sensitive, and an unknown name gives an empty handler. The returned handler holds a bare
// this, so it must not be called after the scene is gone.
engine::MenuHandler MainScene::resolveMenuSelector(Node*, Node*, const std::string& name) {
    using Handler = void (MainScene::*)(engine::Ref*);
    static const std::pair<const char*, Handler> kSelectors[] = {
        {"onPaintClick", &MainScene::onPaintClick},
        {"onVideo1Click", &MainScene::onVideo1Click},
        {"onVideo2Click", &MainScene::onVideo2Click},
        {"onVideo3Click", &MainScene::onVideo3Click},
        {"onCameraClick", &MainScene::onCameraClick},
        {"onClickCloseBtn", &MainScene::onClickCloseBtn},
        {"onClickMoreappsBtn", &MainScene::onClickMoreappsBtn},
        {"onClickParentsBtn", &MainScene::onClickParentsBtn},
    };
    for (const auto& [selector, handler] : kSelectors)
        if (name == selector)
            return [this, handler = handler](engine::Ref* sender) { (this->*handler)(sender); };
    return engine::MenuHandler();
}

void MainScene::onClickEvent(Node*, LumoCommand* command, engine::Touch*) {
    if (!command)
        return;
    // The top strip's button carries "@onClick(kovojump)"; code may register "@kovojump();".
    const bool kovojump = strutil::equalsIgnoreCase(command->getName(), "kovojump") ||
                          (strutil::equalsIgnoreCase(command->getName(), "onClick") &&
                           command->getArgumentCount() > 0 &&
                           strutil::equalsIgnoreCase(command->getArgument(0), "kovojump"));
    // Any other command is dropped here without reaching the base class.
    if (!kovojump)
        return;
    LumoSoundManager::playEffect(kButtonSound);
    m_promotion.runOrInstallKovo(this, this, OtherAppPromotion::Entry::HomeButton, true);
}

// --- back key --------------------------------------------------------------------------------

void MainScene::onBackClicked() {
    if (LocalUtil::hidePopup())
        return;
    const double now = ZelGameUtils::timeFrom1970();
    if (now - m_lastBackPress < kExitWindow) {
        if (g_exiting)
            return;
        g_exiting = true;
        engine::Director::getInstance()->popScene();
        return;
    }
    const std::string notice = scenes_detail::localized("exit_program");
    HostClientProxy::sendMessageToHost("toast", notice.c_str());
    m_lastBackPress = now;
}

// --- patcher ---------------------------------------------------------------------------------

void MainScene::onZelPatcherPatchComplete() {
    showPatcherEvent();
}

void MainScene::showPatcherEvent() {
    if (LumoShellServices* app = LumoShellServices::shared())
        app->showPatcherEvent();
}

// --- stage -----------------------------------------------------------------------------------

void MainScene::onEnterTransitionDidFinish() {
    LumoScene::onEnterTransitionDidFinish();
    LumoSoundManager::preloadEffect(kButtonSound);
    LumoSoundManager::preloadEffect(kMenuButtonSound);
    LumoSoundManager::preloadEffect(kGameButtonSound);
    // The patch may have completed before home existed, when its callback could not reach this
    // scene, so the event is asked for once on entering as well.
    showPatcherEvent();
}

void MainScene::onExit() {
    LumoScene::onExit();
    LumoSoundManager::unloadEffect(kButtonSound);
    LumoSoundManager::unloadEffect(kMenuButtonSound);
    // Empties the shared caches completely, not just of home's images, so whatever is needed
    // afterwards has to be loaded again. The frames go first because they refer to the textures.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
}
