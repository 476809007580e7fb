// GameDrawScene: touches to segments, the per-frame drain that paints them, the stroke sounds.
#include "colouring/GameDrawScene.h"

#include "colouring/GameDrawSettingManager.h"
#include "colouring/detail/CanvasPainter.h"
#include "engine/base/Log.h"
#include "framework/LumoSoundManager.h"
#include "framework/LumoUtil.h"
#include "framework/StringUtil.h"
#include "host/ZelGameUtils.h"

#include <cmath>
#include <vector>

using engine::Vec2;

namespace {

// Turns touches on the canvas into queued line segments and later paints the queue in one go.
// onTouchEvent tracks the stroke through drawing and lastPoint, and queueSegment stores each piece
// with the tool settings of that moment. onUpdatePendingDraws then turns the pieces into stamp
// rows, hands them to the painter and keeps the stroke sound going. Touches on the tool menu are
// sorted out first and merely put off its hiding.
constexpr const char* kTag = "GameDrawScene";

bool isMagic(const std::string& type) {
    return strutil::equalsIgnoreCase(type, "magic_brush") ||
           strutil::equalsIgnoreCase(type, "magic_crayon");
}

// Touches on these belong to the tool menu and never paint.
bool isMenuNode(const engine::Node* node) {
    return node && (node->hasTagStr("showAndHideMenu") || node->hasTagStr("tool") ||
                    node->hasTagStr("menu_tab"));
}

// seconds is how long the effect counts as playing, during which playStrokeSound starts no other.
struct StrokeSound {
    const char* effect;
    float seconds;
};

StrokeSound strokeSoundFor(const std::string& type) {
    if (strutil::equalsIgnoreCase(type, "brush") || strutil::equalsIgnoreCase(type, "magic_brush"))
        return {"sound/game/painting2.mp3", 1.0f};
    if (strutil::equalsIgnoreCase(type, "crayon") ||
        strutil::equalsIgnoreCase(type, "magic_crayon"))
        return {"sound/game/drawing.mp3", 0.5f};
    // Any type not named above gets the eraser's sound.
    return {"sound/game/eraser.mp3", 0.7f};
}

} // namespace

// Beyond half a brush size the stamps lie about a quarter of it apart. With a brush of 40, a move
// of 20 gives 1 stamp and a move of 100 gives 100 / 40 * 4 = 10. The fraction is cut off, so 21
// gives 2.
int GameDrawScene::stampCountForMove(float distance, float brushSize) {
    if (brushSize * 0.5f >= distance)
        return 1;
    return static_cast<int>(distance / brushSize * 4.0f);
}

// Points on the edges count as inside. drawNode must not be null; onTouchEvent makes sure by
// testing onCanvas first.
bool GameDrawScene::insideCanvas(const Vec2& point) const {
    const engine::Size size = drawNode->getContentSize();
    return point.x >= 0 && point.y >= 0 && point.x <= size.width && point.y <= size.height;
}

void GameDrawScene::onTouchEvent(engine::Node* node, engine::Touch* touch, int phase) {
    if (isMenuNode(node)) {
        // A touch that begins on the menu ends the stroke, so a later move onto the canvas does
        // not paint.
        if (phase == kTouchBegan)
            drawing = false;
        if (phase == kTouchBegan || phase == kTouchMoved)
            restartMenuAutoHide();
        return;
    }
    if (phase == kTouchCancelled)
        return;
    const bool onCanvas = drawNode && canvasTexture && node && node->hasTagStr("draw");
    const Vec2 p = onCanvas ? drawNode->convertTouchToNodeSpace(touch) : Vec2();
    switch (phase) {
    case kTouchBegan:
        if (onCanvas && insideCanvas(p)) {
            drawing = true;
            // A segment from a point to itself with one stamp lets a mere tap leave a dot.
            queueSegment(p, p, 1);
            lastPoint = p;
        }
        break;
    case kTouchMoved:
        // Points outside the canvas are skipped and lastPoint stays, so a finger that comes back
        // is joined by a straight line to the last point inside.
        if (onCanvas && drawing && insideCanvas(p))
            queueMove(p);
        break;
    case kTouchEnded:
        if (onCanvas && drawing && insideCanvas(p))
            queueMove(p);
        drawing = false;
        break;
    default:
        break;
    }
}

// Joins the new point to the last one and then moves lastPoint, which must come after the segment
// is queued. A touch lifted without moving has distance 0 and still gets one stamp.
void GameDrawScene::queueMove(const Vec2& point) {
    const float brushSize = GameDrawSettingManager::shareInstance()->getToolSize();
    const float distance = std::hypot(point.x - lastPoint.x, point.y - lastPoint.y);
    queueSegment(lastPoint, point, stampCountForMove(distance, brushSize));
    lastPoint = point;
}

void GameDrawScene::queueSegment(const Vec2& from, const Vec2& to, int count) {
    const GameDrawSettingManager* settings = GameDrawSettingManager::shareInstance();
    // Tool, colour and size are copied now, so a tool change before the queue is painted does not
    // alter strokes already made.
    PendingDrawInfo segment;
    segment.toolType = settings->getToolType();
    segment.color = settings->getToolColor();
    segment.size = settings->getToolSize();
    // A long jump becomes several segments along the same line, with the same stamps.
    for (int first = 0; first < count; first += kMaxStampsPerSegment) {
        const int pieceCount = std::min(kMaxStampsPerSegment, count - first);
        const float t0 = static_cast<float>(first) / static_cast<float>(count);
        const float t1 = static_cast<float>(first + pieceCount) / static_cast<float>(count);
        segment.from = Vec2(from.x + (to.x - from.x) * t0, from.y + (to.y - from.y) * t0);
        segment.to = Vec2(from.x + (to.x - from.x) * t1, from.y + (to.y - from.y) * t1);
        segment.count = pieceCount;
        pendingDraws.push_back(segment);
    }
}

// Rows keep the order of the queue, so later strokes are handed over after earlier ones. Segments
// without a picture are left out of the rows and dropped with the rest when the queue is cleared.
void GameDrawScene::onUpdatePendingDraws(float) {
    if (pendingDraws.empty())
        return;
    std::vector<colouring_detail::StampRow> rows;
    rows.reserve(pendingDraws.size());
    for (const PendingDrawInfo& segment : pendingDraws) {
        engine::Sprite* fill = fillFor(segment.toolType);
        if (!fill || !stampSprite) {
            engine::logPrint(engine::LogPriority::Debug, kTag,
                             "no %s picture: the segment is not painted",
                             fill ? "stamp" : (isMagic(segment.toolType) ? "colour" : "paper"));
            continue;
        }
        colouring_detail::StampRow row;
        row.from = segment.from;
        row.to = segment.to;
        row.count = segment.count;
        row.size = segment.size;
        row.fill = fill;
        // The reference colouring shows as it is; the paper takes the tool's colour.
        row.tint = isMagic(segment.toolType) ? engine::Color3B{255, 255, 255} : segment.color;
        rows.push_back(row);
        playStrokeSound(segment.toolType);
    }
    pendingDraws.clear();
    colouring_detail::paintStampRows(canvasTexture.get(), stampSprite.get(), rows);
}

engine::Sprite* GameDrawScene::fillFor(const std::string& toolType) const {
    return isMagic(toolType) ? fillSprite.get() : paperSprite.get();
}

void GameDrawScene::playStrokeSound(const std::string& toolType) {
    // Kept as a double: a float can hold present-day seconds since 1970 only in steps of 128.
    const double now = ZelGameUtils::timeFrom1970();
    if (!drawSoundPlaying) {
        const StrokeSound sound = strokeSoundFor(toolType);
        drawSoundPlaying = true;
        drawSoundStart = now;
        drawSoundLength = sound.seconds;
        LumoSoundManager::playEffect(sound.effect);
    } else if (now - drawSoundStart > static_cast<double>(drawSoundLength)) {
        drawSoundPlaying = false;
    }
}
