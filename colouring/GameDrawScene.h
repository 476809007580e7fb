// GameDrawScene: the colouring screen. One line-art picture (the sketch) lies over a canvas; the
// child paints on the canvas with the tool picked in the tool menu on the left, and saves.
//
//  - Construction (GameDrawScene.cpp): background "game/game_draw_bg.ccbi", the top bar
//    "game/game_top_2.ccbi" (menu selectors "onClickMenuBtn", back to the picture menu, and
//    "onClickSaveBtn"), the canvas layout "game/game_canvas.ccbi" (node tagged "draw": the
//    paintable area, whose local coordinates are the canvas coordinates; sprite tagged
//    "sketch"), then the tool menu. The picture is "game_menu_selected_id" + 1, clamped to
//    1..10.
//  - Strokes (GameDrawSceneStroke.cpp): each touch event on the canvas queues a segment, a row
//    of stamps a quarter of the brush size apart, recorded with the tool, colour and size of
//    that moment; once per frame the queue is drained in one pass over canvasTexture: each
//    stamp lays the fill (the paper tinted with the tool colour, or the reference colouring
//    for the magic tools) where it covers the canvas (detail/CanvasPainter.h). A long jump is
//    split into segments of at most kMaxStampsPerSegment stamps along the same line.
//    Stroke sounds start with a segment and play again once their length has passed.
//  - The tool menu (GameDrawSceneMenu.cpp, GamaDrawToolTable.h): two tabs (crayons, brushes),
//    the scrolling tool list, and on screens narrower than 1.7 : 1 the slide-away menu with its
//    3-second auto-hide.
//  - Saving (GameDrawSceneSave.cpp): the save button asks for the storage permission; once it
//    is granted the scene composes the saved picture on the GPU (detail/SavedPicture.h), a
//    worker encodes and writes it into the album folder (framework/LumoImageWriter.h,
//    LumoPhotoFolder.h), the host registers it in the photo album, and on success the ending
//    follows after 0.5 s. A save that fails anywhere (folder, file, registration, no answer
//    within kRegistrationTimeout) shows "photo_saved_failed_msg", keeps the painting and may
//    be tried again; only a save in flight or a finished one refuses another.
//
// The painting lives in canvasTexture. When the app goes to the background the scene keeps a
// copy of it; when the host re-creates the drawing surface (the GL context and every render
// target are gone) the scene makes new targets and puts the copy back, so nothing painted is
// lost. When the scene is ended before the child is done (the day's screen time is up), the
// painting is kept in the writable directory for the rest of the day (GameDrawSceneKept.cpp).
// Render thread only.
#pragma once

#include "colouring/GameBase.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/image/Image.h"
#include "engine/permission/Permission.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "framework/LumoImageWriter.h"
#include "host/CameraProxy.h"

#include <deque>
#include <memory>
#include <string>

class GamaDrawToolTable;

class GameDrawScene : public GameBase,
                      public CameraProxyHandler,
                      public engine::RequestPermissionHandler {
public:
    static constexpr const char* kBackgroundFile = "game/game_draw_bg.ccbi";
    static constexpr const char* kTopBarFile = "game/game_top_2.ccbi";
    static constexpr const char* kCanvasFile = "game/game_canvas.ccbi";
    static constexpr const char* kMenuFile = "game/game_menu_tools.ccbi";
    static constexpr const char* kSketchPicture = "game/img/sketch/%d.png";
    static constexpr const char* kColorPicture = "game/img/color/%d.png";
    static constexpr const char* kPaperPicture = "game/img/canvas_draw.png";
    static constexpr const char* kStampPicture = "game/img/crayon.png";
    static constexpr const char* kPictureKey = "game_menu_selected_id";
    static constexpr int kPictureCount = 10;
    static constexpr float kWideRatio = 1.7f;
    // A segment never lays more stamps than this; a longer move is split.
    static constexpr int kMaxStampsPerSegment = 32;
    static constexpr float kMenuSlideSeconds = 0.5f;
    static constexpr float kMenuAutoHideSeconds = 3.0f;
    static constexpr float kWideMenuWidth = 250.0f;
    static constexpr float kToolCellHeight = 100.0f;

    // One segment of a stroke: `count` stamps from `from` towards `to` (not stamped), with the
    // tool of the moment the touch came.
    struct PendingDrawInfo {
        std::string toolType;
        engine::Color3B color;
        float size = 1;
        engine::Vec2 from;
        engine::Vec2 to;
        int count = 1;
    };

    static GameDrawScene* create();

    bool init() override;
    void initCanvas();

    // --- strokes (GameDrawSceneStroke.cpp) -----------------------------------------------
    void onTouchEvent(engine::Node* node, engine::Touch* touch, int phase) override;
    // Renders every queued segment, oldest first.
    void onUpdatePendingDraws(float dt);
    // The stamps a move of `distance` lays with brush size `brushSize`: 1 up to half the
    // brush size, then one per quarter of it.
    static int stampCountForMove(float distance, float brushSize);

    // --- the tool menu (GameDrawSceneMenu.cpp) -------------------------------------------
    void initMenu();
    void showMenu();
    void hideMenu();
    void showAndHideMenu();
    void endShowAndHideMenu();
    void adjustLayout();
    // Back to the picture menu; a null sender is the back key.
    virtual void onClickMenuBtn(engine::Ref* sender);
    virtual void onClickCrayonBtn(engine::Ref* sender);
    virtual void onClickBrushBtn(engine::Ref* sender);
    void onClickEvent(engine::Node* node, LumoCommand* command, engine::Touch* touch) override;
    void onBackClicked() override;
    engine::MenuHandler resolveMenuSelector(engine::Node* target, engine::Node* node,
                                            const std::string& name) override;

    void sendLog(const std::string& action) override;

    // --- saving (GameDrawSceneSave.cpp) --------------------------------------------------
    static constexpr int kSavePermissionCode = 0x5678;
    static constexpr const char* kBorderPicture = "game/img/ending/ending_border.png";
    static constexpr float kEndingDelay = 0.5f;
    // A registration the host has not answered by then counts as failed.
    static constexpr float kRegistrationTimeout = 15.0f;
    // Save-button permission requests of the process, counted up to 2 (the first two pass the
    // flag false), and access-denied messages shown, up to 2.
    static int saveRequestCount;
    static int deniedMessageCount;

    virtual void onClickSaveBtn(engine::Ref* sender);
    void onRequestPermissionResult(const engine::RequestPermissionInfo& info, bool granted,
                                   bool secondFlag) override;
    void onCameraProxyState(int) override {}
    void onCameraProxyCaptureComplete(const char*, bool, const char*) override {}
    void onCameraProxyRegisterPhotoAlbumComplete(const char* path, int result) override;
    void showEnding();
    bool isSaveStarted() const { return saveStarted; }
    // A save between the grant and the album's answer (or its time limit).
    bool isSaveInFlight() const;

    // --- the painting kept for later (GameDrawSceneKept.cpp) -----------------------------
    // "<writable>/kept_painting_<picture>_<YYYYMMDD>.png".
    static std::string keptPaintingPath(int picture, const std::string& day);
    // The scene is about to end before the child is done: the painting (with what is queued)
    // is written for today as a PNG by a worker, atomically, finishing even when the scene is
    // gone by then. The same picture opening the same day paints it back and removes the
    // file; a scene opening on another day removes the files of other days.
    void keepPaintingForLater();

    // --- stage hooks ---------------------------------------------------------------------
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // --- for the tests and the tour ------------------------------------------------------
    int getPictureId() const { return pictureId; }
    bool isWideLayout() const { return wideLayout; }
    engine::Node* getDrawNode() const { return drawNode.get(); }
    engine::RenderTexture* getCanvasTexture() const { return canvasTexture.get(); }
    const std::deque<PendingDrawInfo>& getPendingDraws() const { return pendingDraws; }
    engine::Node* getTopBar() const { return topBar.get(); }
    engine::Node* getCanvasLayout() const { return canvasLayout.get(); }
    engine::Node* getMenuLayer() const { return menuLayer.get(); }
    engine::Node* getToolOpenButton() const { return btnToolOpen.get(); }
    engine::Node* getToolCloseButton() const { return btnToolClose.get(); }
    GamaDrawToolTable* getToolTable() const { return toolTable.get(); }
    bool isMenuMoving() const { return menuMoving; }
    float getMenuShownX() const { return menuShownX; }
    float getMenuHiddenX() const { return menuHiddenX; }

protected:
    GameDrawScene();
    ~GameDrawScene() override;

private:
    // Strokes.
    void queueSegment(const engine::Vec2& from, const engine::Vec2& to, int count);
    void queueMove(const engine::Vec2& point);
    bool insideCanvas(const engine::Vec2& point) const;
    void playStrokeSound(const std::string& toolType);
    // The fill picture of a tool of `toolType` (nullptr when the picture is missing).
    engine::Sprite* fillFor(const std::string& toolType) const;

    // Keeping the painting across the background and a lost GL context.
    void observeLifecycle(bool on);
    void keepPaintingCopy();
    void restorePaintingAfterContextLoss();
    // The canvas read back with what is queued painted first; nullptr when it cannot be read.
    std::unique_ptr<engine::Image> readPainting();
    // Puts `picture` on the canvas as it is, centred, in place of what is there; false when no
    // sprite can be made of it.
    bool drawOntoCanvas(engine::Texture2D* picture);
    // Puts today's kept painting of this picture on the canvas; removes stale ones.
    void restoreKeptPainting();
    // Makes canvasTexture (on drawNode), cleared; false when GL refuses.
    bool makeCanvasTargets();

    // Saving.
    void startSave();
    // Every frame while a save is in flight: collects the written file and asks the host to
    // register it, then watches the time the host takes.
    void onCheckSaveAsync();
    void onRegistrationTimeout();
    // The save in flight ends with `result`; a failure lets the next press try again.
    void finishSave(int result);
    // The events and messages of an album result (CameraProxyAlbumResult; any other code is a
    // failure).
    void reportSaveResult(int result);

    // Menu.
    // The auto-hide timer again, when the narrow menu is shown and still.
    void restartMenuAutoHide();
    // A new 3-second timer on the menu layer, then hideMenu.
    void runMenuAutoHide();
    void changeTool(int menu);
    void selectTool(int tool);

    int pictureId = 1;
    bool wideLayout = false;
    engine::RefPtr<engine::Node> topBar;
    engine::RefPtr<engine::Node> canvasLayout;
    engine::RefPtr<engine::Node> drawNode;
    engine::RefPtr<engine::Sprite> sketchSprite;
    engine::RefPtr<engine::Sprite> stampSprite;
    engine::RefPtr<engine::Sprite> fillSprite;  // the reference colouring (magic tools)
    engine::RefPtr<engine::Sprite> paperSprite; // the paper, tinted by the tool colour
    engine::RefPtr<engine::RenderTexture> canvasTexture;
    const engine::BlendFunc stampBlend{engine::blend::One, engine::blend::OneMinusSrcAlpha};
    std::deque<PendingDrawInfo> pendingDraws;
    bool drawing = false;
    engine::Vec2 lastPoint;
    bool drawSoundPlaying = false;
    double drawSoundStart = 0;
    float drawSoundLength = 0;
    std::unique_ptr<engine::Image> paintingCopy;
    LumoImageWriter keptPaintingWriter;

    // Saving: in flight or finished (a failure clears it); the worker writing the picture; the
    // file the host is registering ("" when no answer is awaited).
    bool saveStarted = false;
    LumoImageWriter saveWriter;
    std::string registeringPath;
    double registrationStart = 0; // engine frame time

    // Menu fields.
    engine::RefPtr<engine::Node> menuLayer;
    engine::RefPtr<engine::Node> menuTab;
    engine::RefPtr<engine::Node> toolTab;
    engine::RefPtr<engine::Node> btnToolOpen;
    engine::RefPtr<engine::Node> btnToolClose;
    engine::RefPtr<engine::Node> btnToolCrayonNormal;
    engine::RefPtr<engine::Node> btnToolCrayonSelected;
    engine::RefPtr<engine::Node> btnToolBrushNormal;
    engine::RefPtr<engine::Node> btnToolBrushSelected;
    engine::RefPtr<engine::Node> menuTabButton;
    engine::RefPtr<GamaDrawToolTable> toolTable;
    bool menuMoving = false;
    float menuShownX = 0;
    float menuHiddenX = 0;
    float toolScrollSpan = 0;
};
