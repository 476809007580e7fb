// CameraAlbumScene: the menu, the grid of frames, the frame tap with its permission request,
// and the ways out.
#include "camera/CameraAlbumScene.h"

#include "camera/CameraCaptureScene.h"
#include "camera/detail/CameraText.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/layout/TimelineManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "framework/LumoSoundManager.h"
#include "framework/LumoUtil.h"
#include "framework/StringUtil.h"
#include "scenes/LocalUtil.h"
#include "scenes/MainScene.h"
#include "widgets/LumoOnlyInScreenDrawNode.h"

#include <cstdio>
#include <cstdlib>

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

constexpr const char* kTag = "CameraAlbumScene";
constexpr float kSceneFade = 0.3f;

// Ignores case. The command must not be null, which onClickEvent checks beforehand.
bool is(const LumoCommand* command, const char* name) {
    return strutil::equalsIgnoreCase(command->getName(), name);
}

} // namespace

// The character tapped last, counted from 1, or -1 for none. onFrameTapped stores it and
// onRequestPermissionResult reads it when the answer arrives.
int CameraAlbumScene::g_iCurrentSelectIndex = -1;

CameraAlbumScene* CameraAlbumScene::create() {
    auto* scene = new CameraAlbumScene();
    return engine::finishCreate(scene, scene->init());
}

// Missing pieces are logged and left out, and the result is still true, so the scene opens with
// whatever could be loaded.
bool CameraAlbumScene::init() {
    ScrollSceneBase::init();
    m_promotion.initAppLaunchInfo(OtherAppPromotion::kAlbumRecord);
    if (!setMainLayoutFile("main/common_bg1.ccbi", 2))
        engine::logWrite(engine::LogPriority::Debug, kTag, "no main/common_bg1.ccbi");
    m_windowSize = engine::Director::getInstance()->getWinSize();
    // The layout is drawn for a width of 1024, so a window 2048 wide gives a scale of 2. initMenu
    // and makeItemPanel both read this, so it must be set before they run.
    m_scale = m_windowSize.width / 1024.0f;

    initMenu();

    m_gridLayer = engine::Layer::create();
    m_gridLayer->setAnchorPoint(Vec2(0, 0));
    m_gridLayer->setContentSize(Size(kGridWidth, kGridHeight));
    m_gridLayer->setScale(m_scale);
    for (int i = 0; i < kCharacterCount; ++i) {
        Node* panel = makeItemPanel(i);
        m_itemPanels.pushBack(panel);
        panel->ignoreAnchorPointForPosition(false);
        panel->setAnchorPoint(Vec2(0, 1));
        // The remainder picks the column and the integer division the row. With three columns, i =
        // 4 would land in column 1 of row 1. The anchor set above is the top-left corner, so y is
        // the panel's top edge and falls with each row.
        panel->setPosition(Vec2(static_cast<float>(i % kColumns) * kColumnStep + kFirstPanelX,
                                kFirstPanelTop - static_cast<float>(i / kColumns) * kRowStep));
        // Room for "frame", ten digits and the terminator. This name counts from 0, while the
        // click command in makeItemPanel counts from 1.
        char name[16];
        std::snprintf(name, sizeof(name), "frame%d", i);
        panel->addTagStr(name);
        panel->setScale(kPanelScale);
        m_gridLayer->addChild(panel);
    }

    const float viewWidth = m_scale * kGridWidth;
    LumoScrollView* view =
        LumoScrollView::create(Size(viewWidth, m_windowSize.height), m_gridLayer.get());
    // Without the view the grid is not shown, but the scene and its menu remain, so this is not
    // treated as a failed init.
    if (!view) {
        engine::logWrite(engine::LogPriority::Error, kTag, "the grid's scroll view failed");
        return true;
    }
    // Puts the grid against the right edge of the window. The width was scaled above because the
    // layer itself is scaled.
    view->setPosition(Vec2(m_windowSize.width - viewWidth, 0));
    addChild(view);
    setScrollView(view, {"main/img/main_bounce_top.png"}, {"main/img/main_bounce_bottom.png"});
    return true;
}

// If the layout file is missing, the menu and button fields stay unset and the scene goes on
// without a menu.
void CameraAlbumScene::initMenu() {
    Node* menu = loadLayoutFile(kMenuFile);
    if (!menu) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "no %s", kMenuFile);
        return;
    }
    m_menuLayout = menu;
    LumoOnlyInScreenDrawNode* holder = LumoOnlyInScreenDrawNode::create();
    holder->setAnchorPoint(Vec2(0, 1));
    holder->ignoreAnchorPointForPosition(false);
    holder->setScale(m_scale);
    holder->setPosition(Vec2(0, m_windowSize.height));
    // The anchor is a fraction of the content size. With an empty size the top-left anchor would
    // fall on the bottom-left corner, and the menu would hang above the window.
    holder->setContentSize(menu->getContentSize());
    holder->addChild(menu);
    addChild(holder);

    // Pairs each tag with the address of the field that keeps the button, so one loop can fill
    // both.
    const std::pair<const char*, engine::RefPtr<Node>*> buttons[] = {{"home", &m_homeButton},
                                                                     {"more", &m_moreButton}};
    for (const auto& [name, field] : buttons) {
        Node* button = LumoUtil::findFirstChildByTag(menu, std::string(name), false);
        if (!button) {
            engine::logPrint(engine::LogPriority::Debug, kTag, "%s has no %s", kMenuFile, name);
            continue;
        }
        *field = button;
        // For the first entry the text is "@home();". The name serves as both tag and command, and
        // it has to match what onClickEvent tests for.
        const std::string commandText = std::string("@") + name + "();";
        if (LumoCommand* command = LumoCommand::createFromCommandText(commandText, button))
            _lumocmd_onclick(command);
    }
}

// Never returns null: an empty node stands in for a missing layout, so the grid keeps its
// positions. The picture is drawn once into a texture of the size shown on screen, so the
// full-size image need not stay in the cache.
Node* CameraAlbumScene::makeItemPanel(int index) {
    Node* panel = loadLayoutFile(kPanelFile);
    if (!panel) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "no %s", kPanelFile);
        panel = Node::create();
    }
    char click[32];
    // Index 2 gives "item, 3", which onClickEvent splits into the word and the character number.
    // Registering before the early returns below keeps a panel without a picture tappable.
    std::snprintf(click, sizeof(click), "%s, %d", "item", index + 1);
    registerClickEvent(panel, click);

    Node* placeholder = LumoUtil::findFirstChildByTag(panel, std::string("placeholder"), false);
    if (!placeholder) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "%s has no placeholder", kPanelFile);
        return panel;
    }
    const Size box = placeholder->getContentSize();
    engine::Director* director = engine::Director::getInstance();
    const engine::GLView* view = director->getOpenGLView();
    // Screen pixels per layout point of the grid, and the engine's points-to-pixels factor.
    const float c = m_scale * (view->getScaleX() + view->getScaleY()) / 2;
    const float f = director->getContentScaleFactor();
    // Sizes for the render texture are in points, hence the division by f. A box 200 wide with c =
    // 1.5 and f = 2 gives 150 points, which are 300 pixels.
    const int width = static_cast<int>(c * box.width / f);
    const int height = static_cast<int>(c * box.height / f);

    char file[64];
    std::snprintf(file, sizeof(file), kFrameFormat, index + 1);
    // A tiny box can truncate to 0, and then no texture is created.
    engine::RefPtr<engine::RenderTexture> target =
        width > 0 && height > 0 ? engine::RenderTexture::create(width, height) : nullptr;
    engine::RefPtr<engine::Sprite> frame = engine::Sprite::create(file);
    // The width is tested because the scale below divides by it.
    if (!target || !frame || frame->getContentSize().width <= 0) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "frame %s left empty", file);
        return panel;
    }
    // Clears to transparent, so parts the picture does not cover show what lies behind. The
    // drawing has to happen between this call and end.
    target->beginWithClear(0, 0, 0, 0);
    // Only the width is fitted. The height follows the picture's own proportions, so a taller one
    // is cut off and a shorter one leaves the top empty.
    frame->setScale(static_cast<float>(width) / frame->getContentSize().width);
    frame->setAnchorPoint(Vec2(0, 0));
    frame->setPosition(Vec2(0, 0));
    // The sprite never joins the scene, so it has to be visited by hand to be drawn.
    frame->visit();
    target->end();
    // The cache entry is removed while the sprite can still name its texture. Resetting the sprite
    // then drops its own hold on it.
    engine::TextureCache::getInstance().removeTexture(frame->getTexture());
    frame.reset();

    target->setAnchorPoint(Vec2(0.5f, 0.5f));
    target->setPosition(Vec2(box.width / 2, box.height / 2));
    // Undoes the pixel sizing: the 150 points from the example above, times 2 / 1.5, fill the
    // 200-wide box again.
    target->setScale(f / c);
    placeholder->addChild(target.get());
    return panel;
}

std::string CameraAlbumScene::getThumbPhotoPath(int character) {
    char name[32];
    std::snprintf(name, sizeof(name), "thumb_%d.jpg", character);
    return engine::FileUtils::getInstance().getWritablePath() + name;
}

// --- commands ------------------------------------------------------------------------------

void CameraAlbumScene::onClickEvent(Node*, LumoCommand* command, engine::Touch*) {
    if (!command)
        return;
    // Frame taps are recognised by their first argument rather than by the command's name, so this
    // test comes before the name comparisons.
    if (command->getArgumentCount() >= 2 &&
        strutil::equalsIgnoreCase(strutil::trim(command->getArgument(0)), "item")) {
        // atoi returns 0 for text that is not a number, and onFrameTapped rejects 0.
        onFrameTapped(std::atoi(command->getArgument(1).c_str()));
    } else if (is(command, "home")) {
        // Ignores taps while a menu effect is held or the scene is being replaced, so the action
        // does not start twice.
        if (m_leaving || m_effectNode)
            return;
        LumoSoundManager::playEffect(kButtonSound);
        runMenuEffect(m_homeButton.get(), [this] { onClickHomeBtn(nullptr); });
    } else if (is(command, "more")) {
        if (m_leaving || m_effectNode)
            return;
        LumoSoundManager::playEffect(kButtonSound);
        runMenuEffect(m_moreButton.get(),
                      [this] { m_promotion.onClickMoreBtn(this, this, false); });
    }
}

void CameraAlbumScene::onFrameTapped(int character) {
    if (LocalUtil::isShowingPopup() || m_leaving)
        return;
    // A second tap while the first request waits would change the character the answer opens.
    if (engine::isPermissionRequestPending(kCameraPermissionCode))
        return;
    // Characters count from 1, so kCharacterCount itself is still valid.
    if (character < 1 || character > kCharacterCount) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "no character %d", character);
        return;
    }
    LumoSoundManager::playEffect(kButtonSound);
    // Has to be stored before the request goes out, because the answer carries no character and
    // its handler reads this value.
    g_iCurrentSelectIndex = character;
    engine::RequestPermissionInfo request;
    request.requestCode = kCameraPermissionCode;
    request.permissionKind = engine::PermissionKindCamera;
    request.flag = false;
    // The request refers to this scene until it is answered, which is why onExit withdraws the
    // handler.
    request.handler = this;
    engine::requestPermission(request);
}

void CameraAlbumScene::runMenuEffect(Node* button, std::function<void()> followUp) {
    // Without its effect the button still works.
    if (!scenes::playMenuEffect(this, m_menuLayout.get(), button, m_effectNode, followUp, kTag))
        followUp();
}

void CameraAlbumScene::onRequestPermissionResult(const engine::RequestPermissionInfo& info,
                                                 bool granted, bool) {
    if (info.requestCode != kCameraPermissionCode) {
        engine::logPrint(engine::LogPriority::Debug, "Classes/CameraAlbumScene",
                         "assertion failed: permission answer for code %d", info.requestCode);
        return;
    }
    // A refusal only shows a message. The scene stays open, and another tap on a frame asks again.
    if (!granted) {
        const std::string title = camera_detail::localized("alert_title_info");
        const std::string message = camera_detail::localized("camera_access_denied_aos");
        const std::string ok = camera_detail::localized("btn_ok");
        ZelGameMsgBox::show(nullptr, kDeniedDialogId, title.c_str(), message.c_str(), ok.c_str(),
                            nullptr);
        return;
    }
    // The answer can arrive after the home button has already started a change of scene.
    if (m_leaving)
        return;
    LocalUtil::hidePopup();
    if (CameraCaptureScene* capture = CameraCaptureScene::create(g_iCurrentSelectIndex)) {
        // Set only once the next scene exists. If its creation fails, the album still responds to
        // taps.
        m_leaving = true;
        LocalUtil::replaceSceneByDefaultTransition(kSceneFade, capture);
    }
}

// The denied message only informs, so there is no choice to act on.
void CameraAlbumScene::onZelGameMsgBoxResult(int, int) {}

void CameraAlbumScene::onPopupKidsLockResult(const std::string& key, bool success, bool cancelled) {
    m_promotion.onKidsLockResult(key, success, cancelled);
}

// --- leaving -------------------------------------------------------------------------------

void CameraAlbumScene::onClickHomeBtn(engine::Ref*) {
    if (m_leaving)
        return;
    // Going home forgets the selection, even if the main scene then cannot be created.
    g_iCurrentSelectIndex = -1;
    if (MainScene* home = MainScene::create()) {
        m_leaving = true;
        LocalUtil::replaceSceneByDefaultTransition(kSceneFade, home);
    }
}

void CameraAlbumScene::onClickCloseBtn(engine::Ref*) {
    // An open popup takes the first press: it is closed, unused textures are dropped, and the
    // scene stays. Only a press with no popup open leads home.
    if (LocalUtil::hidePopup()) {
        LumoSoundManager::playEffect(kButtonSound);
        engine::TextureCache::getInstance().removeUnusedTextures();
        return;
    }
    onClickHomeBtn(nullptr);
}

void CameraAlbumScene::onBackClicked() {
    onClickCloseBtn(nullptr);
}

// Resolves the one selector this scene handles. Other names get an empty handler.
engine::MenuHandler CameraAlbumScene::resolveMenuSelector(Node*, Node*, const std::string& name) {
    if (name == "onClickCloseBtn")
        return [this](engine::Ref* sender) { onClickCloseBtn(sender); };
    return engine::MenuHandler();
}

// --- stage ---------------------------------------------------------------------------------

void CameraAlbumScene::onEnterTransitionDidFinish() {
    ScrollSceneBase::onEnterTransitionDidFinish();
    LumoSoundManager::preloadEffect(kButtonSound);
}

void CameraAlbumScene::onExit() {
    ScrollSceneBase::onExit();
    // Without this, a late permission answer could call a scene that has already been destroyed.
    engine::forgetPermissionHandler(this);
    // Sprite frames hold on to their textures, so they are dropped before the texture cache is
    // emptied.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
}
