/*
 * Shows a full-screen rest picture with two lines of text and one corner button, and stays up
 * while ScreenTimeKeeper reports the time as used up. The button leads to the parental lock, a
 * right answer leads to a message box, and the box's result only changes the keeper; no click or
 * dialog handler here switches scenes. onCheckTime(), scheduled in onEnter(), polls the keeper and
 * does the leaving. m_lock keeps a second lock from opening, and m_leaving keeps a second scene
 * change from starting.
 */
#include "parents/RestScene.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "framework/LumoShellServices.h"
#include "framework/LumoSoundManager.h"
#include "parents/ScreenTimeKeeper.h"
#include "scenes/IntroCoverScene.h"
#include "scenes/LocalUtil.h"
#include "scenes/MainScene.h"
#include "scenes/detail/SceneText.h"

using engine::Vec2;
using scenes_detail::localized;

namespace {

constexpr const char* kTag = "RestScene";
constexpr const char* kCheckTimeKey = "onCheckTime";
constexpr int kChoiceDialogId = 1;
constexpr engine::Color4B kNightSky{28, 36, 84, 255};
constexpr engine::Color3B kMoonlight{255, 244, 214};
constexpr float kTitleSize = 56;
constexpr float kMessageSize = 30;
constexpr float kCornerMargin = 16; // the grown-ups button from the screen's corner

void debug(const std::string& text) {
    engine::logWrite(engine::LogPriority::Debug, kTag, text);
}

// Home when the configuration is in, else the intro, which patches first.
engine::Scene* makeSceneAfterRest() {
    // Without a shell nothing confirms that the patch is complete, so that case takes the intro
    // too.
    const LumoShellServices* shell = LumoShellServices::shared();
    if (shell && shell->isPatchComplete())
        return MainScene::create();
    return IntroCoverScene::create();
}

} // namespace

RestScene* RestScene::create() {
    auto* scene = new RestScene();
    return engine::finishCreate(scene, scene->init());
}

bool RestScene::init() {
    if (!LumoScene::init())
        return false;
    build();
    return true;
}

void RestScene::build() {
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    // Order -1 keeps the sky behind the picture, the text and the menu.
    addChild(engine::LayerColor::create(kNightSky, size.width, size.height), -1);

    if (engine::Sprite* sleeper = engine::Sprite::create(kSleeperPicture)) {
        sleeper->setPosition(Vec2(size.width * 0.5f, size.height * 0.42f));
        addChild(sleeper);
    } else {
        debug(std::string("no ") + kSleeperPicture);
    }
    const struct {
        const char* key;
        const char* font;
        float fontSize;
        float height; // of the line's centre, a share of the screen's
    } lines[] = {{"parents_rest_title", "DejaVuSans-Bold", kTitleSize, 0.86f},
                 {"parents_rest_message", "DejaVuSans", kMessageSize, 0.74f}};
    // Both lines are centred and limited to 80% of the width. Heights count from the bottom: on a
    // screen 768 high the title's centre is at 0.86 * 768 = 660 and the message's at 0.74 * 768 =
    // 568. A label that cannot be made drops only its own line.
    for (const auto& line : lines) {
        engine::Label* label = engine::Label::create(localized(line.key), line.font, line.fontSize,
                                                     engine::Size(size.width * 0.8f, 0),
                                                     engine::TextHAlignment::Center);
        if (!label)
            continue;
        label->setColor(kMoonlight);
        label->setPosition(Vec2(size.width * 0.5f, size.height * line.height));
        addChild(label);
    }

    engine::MenuItemImage* button =
        engine::MenuItemImage::create(kGrownUpsPicture, kGrownUpsPressedPicture,
                                      [this](engine::Ref* sender) { onClickGrownUpsBtn(sender); });
    // The button comes last, so returning here still leaves the sky, picture and text in place.
    if (!button) {
        debug(std::string("no ") + kGrownUpsPicture + ": only a new day leaves this screen");
        return;
    }
    button->addTagStr(kGrownUpsTag);
    // On a 1024 x 768 screen a 64 x 64 button gets x = 512 - 16 - 32 = 464 and y = 384 - 16 - 32 =
    // 336 from the centre, which leaves 16 free above it and to its right.
    const engine::Size buttonSize = button->getContentSize();
    // The menu's origin is the screen's centre.
    button->setPosition(Vec2(size.width * 0.5f - kCornerMargin - buttonSize.width * 0.5f,
                             size.height * 0.5f - kCornerMargin - buttonSize.height * 0.5f));
    addChild(engine::Menu::create({button}));
    m_grownUpsButton = button;
}

void RestScene::onClickGrownUpsBtn(engine::Ref* sender) {
    if (m_lock || m_leaving)
        return;
    // A call without a sender opens the lock silently.
    if (sender)
        LumoSoundManager::playEffect(kButtonSound);
    PopupKidsLock* lock = PopupKidsLock::create(kLockKey, this);
    if (!lock) {
        debug("the parental lock could not be made");
        return;
    }
    lock->showPopup(this, LumoPopupScene::kPopupZOrder);
    m_lock = lock;
}

void RestScene::onPopupKidsLockResult(const std::string& key, bool success, bool) {
    // Released whatever the answer, so that after a wrong or cancelled one the button can open a
    // new lock.
    m_lock.reset();
    if (key != kLockKey || !success)
        return;
    // Named strings keep the texts alive while show() reads their c_str() pointers. The buttons
    // must be passed in the order of Choice, because the answer comes back as an index.
    const std::string title = localized("parents_rest_choice_title");
    const std::string message = localized("parents_rest_choice_message");
    const std::string more = localized("parents_rest_more");
    const std::string noLimit = localized("parents_rest_no_limit");
    const std::string cancel = localized("parents_rest_cancel");
    ZelGameMsgBox::show(this, kChoiceDialogId, title.c_str(), message.c_str(), more.c_str(),
                        noLimit.c_str(), cancel.c_str(), nullptr);
}

void RestScene::onZelGameMsgBoxResult(int dialogId, int button) {
    if (dialogId != kChoiceDialogId)
        return;
    // Cancel matches neither branch and changes nothing. After the other two, the next
    // onCheckTime() finds the time no longer up and leaves.
    ScreenTimeKeeper* keeper = ScreenTimeKeeper::sharedInstance();
    if (button == ChoiceMoreMinutes)
        keeper->grantExtraMinutes(kExtraMinutes);
    else if (button == ChoiceNoLimitToday)
        keeper->liftLimitForToday();
}

void RestScene::onBackClicked() {
    debug("the back key does not leave the rest screen");
}

void RestScene::onEnter() {
    LumoScene::onEnter();
    schedule([this](float dt) { onCheckTime(dt); }, kCheckTimeKey);
}

void RestScene::onEnterTransitionDidFinish() {
    LumoScene::onEnterTransitionDidFinish();
    // This waits for the transition to end, so the lullaby does not start while the previous scene
    // is still fading.
    LumoSoundManager::stopBackgroundMusic();
    LumoSoundManager::preloadEffect(kLullaby);
    LumoSoundManager::playEffect(kLullaby);
}

void RestScene::onExit() {
    LumoScene::onExit();
    LumoSoundManager::unloadEffect(kLullaby);
}

void RestScene::onCheckTime(float) {
    if (m_leaving || ScreenTimeKeeper::sharedInstance()->isTimeUp())
        return;
    // The next scene is made before m_leaving is set, so a failed attempt is simply tried again at
    // the next check.
    engine::Scene* next = makeSceneAfterRest();
    if (!next) {
        debug("the scene after the rest could not be made; staying");
        return;
    }
    // From here on the check returns early; otherwise the frames that still run during the
    // transition would each start another one.
    m_leaving = true;
    debug("the time is no longer up: leaving the rest screen");
    LocalUtil::replaceSceneByDefaultTransition(kLeaveSeconds, next);
}
