// GameDrawScene: building the scene and its canvas, the stage hooks, and keeping the painting
// across the background and a lost GL context.
#include "colouring/GameDrawScene.h"

#include "colouring/GamaDrawToolTable.h"
#include "colouring/GameDrawSettingManager.h"
#include "colouring/detail/Pictures.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "framework/LumoSoundManager.h"
#include "framework/LumoUtil.h"
#include "framework/StringUtil.h"
#include "host/ZelGameProperty.h"

#include <algorithm>

using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kTag = "GameDrawScene";
// Posted by the native-init entry when the host re-created the drawing surface.
constexpr const char* kSurfaceRecreated = "event_come_to_foreground";

// Preloaded when the entry finished; the balloon is only unloaded (it is loaded on first use).
constexpr const char* kPreloadedEffects[] = {
    "sound/game/button.wav",  "sound/game/select1.mp3",   "sound/game/select2.wav",
    "sound/game/drawing.mp3", "sound/game/painting2.mp3", "sound/game/eraser.mp3",
    "sound/game/scroll.mp3",
};
constexpr const char* kBalloonSound = "sound/game/balloon.mp3";

void debug(const std::string& text) {
    engine::logWrite(engine::LogPriority::Debug, kTag, text);
}

} // namespace

GameDrawScene* GameDrawScene::create() {
    auto* scene = new GameDrawScene();
    return engine::finishCreate(scene, scene->init());
}

GameDrawScene::GameDrawScene() = default;

// The observers capture this. onExit() removes them as well; doing it here covers a scene
// destroyed without leaving the stage.
GameDrawScene::~GameDrawScene() {
    observeLifecycle(false);
}

// The base class comes first because it fills winSize, which the ratio and the positions below
// need. A missing top bar or canvas is only logged, and the scene still opens.
bool GameDrawScene::init() {
    if (!GameBase::init())
        return false;
    GameDrawSettingManager::shareInstance()->initSettings();
    mainLayoutFile = kBackgroundFile;
    setMainLayoutFile(mainLayoutFile, 2);
    // For example, 1280 x 720 gives 1.78 and is wide, while 1024 x 768 gives 1.33 and is not.
    wideLayout = static_cast<double>(winSize.width) / static_cast<double>(winSize.height) >=
                 static_cast<double>(kWideRatio);

    topBar = loadLayoutFile(kTopBarFile);
    if (topBar) {
        // Anchored at its top centre, so the bar hangs from the upper edge whatever its height.
        topBar->ignoreAnchorPointForPosition(false);
        topBar->setAnchorPoint(Vec2(0.5f, 1.0f));
        topBar->setPosition(Vec2(winSize.width * 0.5f, winSize.height));
        addChild(topBar.get());
    } else {
        debug(std::string("no ") + kTopBarFile);
    }

    initCanvas();
    initMenu();
    adjustLayout();
    return true;
}

// Builds the canvas from the back to the front and stops at the first piece it cannot do without:
// the layout, the "draw" node or the render target. canvasTexture then stays null, which
// keepPaintingCopy() and restorePaintingAfterContextLoss() test before they do anything.
void GameDrawScene::initCanvas() {
    const int stored = ZelGameProperty::getInt(kPictureKey, 0);
    // The stored index counts from 0 and the pictures from 1: a stored 3 opens picture 4. A stored
    // 12 is clamped to 9 and opens picture 10, and since 10 is not 13 the mismatch is logged.
    pictureId = std::clamp(stored, 0, kPictureCount - 1) + 1;
    if (pictureId != stored + 1)
        debug(strutil::format("stored picture index %d is outside 0..%d: picture %d", stored,
                              kPictureCount - 1, pictureId));

    canvasLayout = loadLayoutFile(kCanvasFile);
    if (!canvasLayout) {
        debug(std::string("no ") + kCanvasFile + ": nothing to paint on");
        return;
    }
    canvasLayout->setPosition(Vec2(winSize.width * 0.5f + 47.2f, winSize.height * 0.5f - 54.0f));
    addChild(canvasLayout.get());
    drawNode = LumoUtil::findFirstChildByTag(canvasLayout.get(), "draw", true);
    sketchSprite = dynamic_cast<engine::Sprite*>(
        LumoUtil::findFirstChildByTag(canvasLayout.get(), "sketch", true));
    if (!drawNode) {
        debug(std::string(kCanvasFile) + " has no node tagged draw: nothing to paint on");
        return;
    }
    colouring_detail::showWholePicture(sketchSprite.get(),
                                       strutil::format(kSketchPicture, pictureId));

    const Vec2 centre = LumoUtil::getCenterOfContentSize(drawNode.get());
    // The paper the child paints on, under the painting.
    if (engine::Sprite* paper = engine::Sprite::create(kPaperPicture)) {
        // Order -1 keeps the paper below canvasTexture, which is added to the same node with the
        // default order.
        paper->setPosition(centre);
        drawNode->addChild(paper, -1);
    }
    // Neither this sprite nor paperSprite is added to a node here; the RefPtr members keep them
    // alive as fills for the stamps. Both are centred like the canvas, so that fill and canvas
    // line up.
    fillSprite = engine::Sprite::create(strutil::format(kColorPicture, pictureId));
    paperSprite = engine::Sprite::create(kPaperPicture);
    for (engine::Sprite* fill : {fillSprite.get(), paperSprite.get()}) {
        if (fill)
            fill->setPosition(centre);
    }
    stampSprite = engine::Sprite::create(kStampPicture);
    if (stampSprite) {
        stampSprite->setBlendFunc(stampBlend);
        stampSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    }
    if (!makeCanvasTargets())
        return;
    restoreKeptPainting();
    // Attached last: the early returns above leave the area without its draw command when there is
    // no canvas to paint on.
    _lumocmd_onclick(LumoCommand::createFromCommandText("@draw();", drawNode.get()));
}

bool GameDrawScene::makeCanvasTargets() {
    const engine::Size size = drawNode->getContentSize();
    // The fraction is cut off, so an area 700.5 wide gets a canvas 700 wide.
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    const Vec2 centre = LumoUtil::getCenterOfContentSize(drawNode.get());
    canvasTexture = engine::RenderTexture::create(width, height);
    if (!canvasTexture) {
        debug(strutil::format("cannot make the %d x %d canvas", width, height));
        return false;
    }
    // The canvas colours are already multiplied by alpha, so the blend must not multiply them
    // again, or soft edges would darken. Half-covered red is stored as (0.5, 0, 0, 0.5) and over
    // white gives (1, 0.5, 0.5).
    canvasTexture->getSprite()->setBlendFunc(stampBlend); // premultiplied
    canvasTexture->ignoreAnchorPointForPosition(false);
    canvasTexture->setAnchorPoint(Vec2(0.5f, 0.5f));
    canvasTexture->setPosition(centre);
    // Fully transparent, so the paper below shows wherever nothing is painted.
    canvasTexture->clear(0, 0, 0, 0);
    drawNode->addChild(canvasTexture.get());
    return true;
}

void GameDrawScene::sendLog(const std::string& action) {
    // Set on each call, ahead of the base class, which adds the play time only under this name.
    logName = "game_draw";
    GameBase::sendLog(action);
}

// --- stage hooks -----------------------------------------------------------------------------

void GameDrawScene::onEnter() {
    GameBase::onEnter();
    schedule([this](float dt) { onUpdatePendingDraws(dt); }, "onUpdatePendingDraws");
    observeLifecycle(true);
}

void GameDrawScene::onEnterTransitionDidFinish() {
    GameBase::onEnterTransitionDidFinish();
    // The loop runs before the sound below is played, since scroll.mp3 is one of the effects it
    // loads.
    for (const char* effect : kPreloadedEffects)
        LumoSoundManager::preloadEffect(effect);
    if (toolTable) {
        LumoSoundManager::playEffect("sound/game/scroll.mp3");
        toolTable->setContentOffsetInDuration(Vec2(0, -toolScrollSpan), 0.3f);
    }
}

void GameDrawScene::onExit() {
    // Unregistered first, so that no notification reaches the scene while the base class takes its
    // children down.
    observeLifecycle(false);
    GameBase::onExit();
    for (const char* effect : kPreloadedEffects)
        LumoSoundManager::unloadEffect(effect);
    LumoSoundManager::unloadEffect(kBalloonSound);
    // Goes further than the sweep in GameBase::onExit(), which spares textures in use. The sprite
    // frames go first because they hold references to their textures.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
}

// --- the painting across the background and a lost context -----------------------------------

void GameDrawScene::observeLifecycle(bool on) {
    engine::NotificationCenter& center = engine::NotificationCenter::getInstance();
    if (!on) {
        center.removeObserver(this, engine::kComeToBackground);
        center.removeObserver(this, kSurfaceRecreated);
        return;
    }
    center.addObserver(this, engine::kComeToBackground,
                       [this](engine::Ref*) { keepPaintingCopy(); });
    center.addObserver(this, kSurfaceRecreated,
                       [this](engine::Ref*) { restorePaintingAfterContextLoss(); });
}

void GameDrawScene::keepPaintingCopy() {
    if (!canvasTexture)
        return;
    // Replaces the former copy even when the read fails, so an outdated painting is never put back
    // later.
    paintingCopy = readPainting();
    if (!paintingCopy)
        debug("cannot read the painting back: it will not survive a lost surface");
}

// Works in three steps: make the render target again, upload the kept copy into a temporary
// texture, and draw that onto the canvas. The order matters, as the drawing needs a target that
// exists in the new context.
void GameDrawScene::restorePaintingAfterContextLoss() {
    if (!canvasTexture)
        return;
    if (!canvasTexture->recreateAfterContextLoss()) {
        debug("cannot make the canvas again after the surface was re-created");
        return;
    }
    // Without a copy there is nothing to put back, and the new canvas is left as it is.
    if (!paintingCopy)
        return;
    auto copy = engine::makeRef<engine::Texture2D>();
    if (!copy->initWithImage(*paintingCopy)) {
        debug("cannot upload the kept painting");
        return;
    }
    // The copy is freed only once it has been drawn; after a failure it stays in memory.
    if (drawOntoCanvas(copy.get()))
        paintingCopy.reset();
}

// The caller has to make sure that canvasTexture exists; it is used here without a check.
std::unique_ptr<engine::Image> GameDrawScene::readPainting() {
    onUpdatePendingDraws(0); // what is queued belongs in it too
    return canvasTexture->newImage();
}

bool GameDrawScene::drawOntoCanvas(engine::Texture2D* picture) {
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithTexture(picture);
    if (!sprite)
        return false;
    // The source replaces the target, alpha included: a transparent pixel clears what was there,
    // where stampBlend would let the old paint show through.
    sprite->setBlendFunc(engine::BlendFunc::disabled()); // an exact copy
    sprite->setPosition(LumoUtil::getCenterOfContentSize(canvasTexture.get()));
    // The sprite belongs to no scene node, so it is visited by hand; between begin() and end() its
    // drawing goes into the canvas instead of the screen.
    canvasTexture->begin();
    sprite->visit();
    canvasTexture->end();
    return true;
}
