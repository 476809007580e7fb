// The colouring scene through the real touch dispatcher in virtual time: strokes to stamps, the
// painted canvas, the magic tools, the stroke sounds, the tool list and the painting across a
// lost surface.
#include "colouring/GamaDrawToolTable.h"
#include "engine/platform/NotificationCenter.h"
#include "framework/LumoSoundManager.h"
#include "framework/LumoUtil.h"
#include "tests/colouring/ColouringTestFixture.h"

namespace colouring_test {
namespace {

constexpr int kMagicCrayon = 11; // after the ten crayons and the eraser

// Straight RGB of the paper multiplied by a tool colour, as the tinted fill shows it.
engine::Color4B tintedPaper(Color3B tool) {
    // Adding 127 before the division rounds to the nearest value: 200 by 200 gives 40127 / 255 =
    // 157, where plain division would cut 156.9 down to 156. The product is computed as int, so
    // two bytes cannot overflow it.
    const auto tint = [](uint8_t paper, uint8_t colour) {
        return static_cast<uint8_t>((paper * colour + 127) / 255);
    };
    return engine::Color4B{tint(kPaper.r, tool.r), tint(kPaper.g, tool.g), tint(kPaper.b, tool.b),
                           255};
}

::testing::AssertionResult near(engine::Color4B actual, engine::Color4B expected) {
    // The int parameters widen the bytes before the subtraction, and a difference of up to 3 is
    // accepted in each channel, alpha included.
    const auto close = [](int a, int b) { return std::abs(a - b) <= 3; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
           << int(actual.a) << "), expected about (" << int(expected.r) << ", " << int(expected.g)
           << ", " << int(expected.b) << ", " << int(expected.a) << ")";
}

class GameDrawSceneTest : public ColouringTest {
protected:
    // The helpers take canvas coordinates and turn them into view coordinates for the dispatcher.
    // They use touch id 1 throughout, so a press, its moves and its lift belong to one stroke.
    void press(GameDrawScene* scene, Vec2 p) { touchBegin(1, viewOf(scene, p)); }
    void move(GameDrawScene* scene, Vec2 p) { touchMove(1, viewOf(scene, p)); }
    void lift(GameDrawScene* scene, Vec2 p) { touchEnd(1, viewOf(scene, p)); }
    // No frame runs between the press and the lift, so the stamps stay queued for a test to
    // inspect until it runs a frame itself.
    void tapCanvas(GameDrawScene* scene, Vec2 p) {
        press(scene, p);
        lift(scene, p);
    }
    static GameDrawSettingManager* settings() { return GameDrawSettingManager::shareInstance(); }
};

TEST_F(GameDrawSceneTest, ATapLaysTwoStampsAndPaintsTheTintedPaperThere) {
    GameDrawScene* scene = startDrawing();
    ASSERT_TRUE(scene && scene->getCanvasTexture());
    tapCanvas(scene, Vec2(200, 200));
    // The queue has to be read before the next frame, which paints and empties it. One stamp comes
    // from the press and one from the lift, both at the same point.
    const std::vector<Vec2> stamps = queuedStamps(scene);
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps[0], Vec2(200, 200));
    EXPECT_EQ(stamps[1], Vec2(200, 200));

    runFramesWithClock(1);
    EXPECT_TRUE(scene->getPendingDraws().empty());
    // Tool 1 of the crayons is the orange one; the stamp is 40 units wide.
    EXPECT_TRUE(near(canvasPixel(scene, 200, 200), tintedPaper(settings()->getToolColor())));
    // The stamp reaches 20 units from its centre: 215 is 15 away and painted, 225 is 25 away and
    // stays transparent.
    EXPECT_TRUE(near(canvasPixel(scene, 215, 200), tintedPaper(settings()->getToolColor())));
    EXPECT_EQ(canvasPixel(scene, 225, 200).a, 0);
    EXPECT_EQ(canvasPixel(scene, 600, 400).a, 0);
}

TEST_F(GameDrawSceneTest, AMoveLaysAStampEveryQuarterBrushFromThePreviousPoint) {
    struct Case {
        float distance;
        size_t stamps; // laid by the move
        float lastOffset;
    };
    // Brush 40: up to half the brush one stamp at the previous point, then one per 10 units.
    const Case cases[] = {{10, 1, 0}, {20, 1, 0}, {30, 3, 20}, {100, 10, 90}};
    GameDrawScene* scene = startDrawing();
    ASSERT_TRUE(scene);
    ASSERT_EQ(settings()->getToolSize(), 40.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const Vec2 start(100, 300);
        press(scene, start);
        // Paints the stamp of the press, so that the queue then holds the stamps of the move
        // alone. The frame after the lift empties it again for the next case.
        runFramesWithClock(1);
        move(scene, Vec2(start.x + c.distance, start.y));
        const std::vector<Vec2> stamps = queuedStamps(scene);
        ASSERT_EQ(stamps.size(), c.stamps);
        EXPECT_EQ(stamps.front(), start);
        EXPECT_FLOAT_EQ(stamps.back().x, start.x + c.lastOffset);
        lift(scene, Vec2(start.x + c.distance, start.y));
        runFramesWithClock(1);
    }
}

TEST_F(GameDrawSceneTest, AFingerLeavingTheCanvasContinuesFromTheLastPointInside) {
    GameDrawScene* scene = startDrawing();
    ASSERT_TRUE(scene);
    press(scene, Vec2(100, 100));
    move(scene, Vec2(100, -60)); // below the canvas: ignored
    move(scene, Vec2(100, -200));
    const size_t queued = scene->getPendingDraws().size();
    // The one entry is the press; neither move outside the canvas has queued anything.
    EXPECT_EQ(queued, 1u);
    move(scene, Vec2(140, 100));
    ASSERT_EQ(scene->getPendingDraws().size(), 2u);
    const GameDrawScene::PendingDrawInfo& back = scene->getPendingDraws().back();
    // The segment starts at the last point inside, not at (100, -200), so no line is drawn in from
    // the edge. The pixel at (100, 60) proves it: the stamps around y = 100 reach down to 80.
    EXPECT_EQ(back.from, Vec2(100, 100));
    EXPECT_EQ(back.to, Vec2(140, 100));
    lift(scene, Vec2(140, 100));
    runFramesWithClock(1);
    EXPECT_EQ(canvasPixel(scene, 100, 60).a, 0);
    EXPECT_GT(canvasPixel(scene, 120, 100).a, 0);
}

TEST_F(GameDrawSceneTest, ATouchStartingOnTheToolListNeverPaints) {
    GameDrawScene* scene = startDrawing();
    ASSERT_TRUE(scene && scene->getToolTable());
    runSeconds(0.5f); // the list's entry slide
    engine::Node* tool = LumoUtil::findFirstChildByTag(scene->getToolTable(), "tool", false);
    ASSERT_NE(tool, nullptr);
    const Vec2 onTool =
        designToView(tool->convertToWorldSpace(LumoUtil::getCenterOfContentSize(tool)));
    // The stroke begins on a tool and then crosses the canvas from x = 300 to 400. The pixel
    // checked at x = 350 lies on that path, so it would be painted if the starting point did not
    // decide the matter.
    touchBegin(1, onTool);
    touchMove(1, viewOf(scene, Vec2(300, 300)));
    touchMove(1, viewOf(scene, Vec2(400, 300)));
    touchEnd(1, viewOf(scene, Vec2(400, 300)));
    EXPECT_TRUE(scene->getPendingDraws().empty());
    runFramesWithClock(1);
    EXPECT_EQ(canvasPixel(scene, 350, 300).a, 0);
}

TEST_F(GameDrawSceneTest, TheMagicCrayonPaintsTheReferenceColouring) {
    GameDrawScene* scene = startDrawing(4);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getPictureId(), 5);
    tapCanvas(scene, Vec2(200, 300));
    // The crayon has to be on the canvas before the tool changes. The magic crayon then goes over
    // the same point, where the reference colour must replace the crayon rather than mix with it.
    runFramesWithClock(1);
    const engine::Color4B crayon = tintedPaper(settings()->getToolColor());
    EXPECT_TRUE(near(canvasPixel(scene, 200, 300), crayon));

    settings()->setToolIndex(kMagicCrayon);
    ASSERT_EQ(settings()->getToolType(), "magic_crayon");
    tapCanvas(scene, Vec2(200, 300)); // over the crayon
    tapCanvas(scene, Vec2(700, 300));
    runFramesWithClock(1);
    EXPECT_TRUE(
        near(canvasPixel(scene, 200, 300), {kLeftColour.r, kLeftColour.g, kLeftColour.b, 255}));
    EXPECT_TRUE(
        near(canvasPixel(scene, 700, 300), {kRightColour.r, kRightColour.g, kRightColour.b, 255}));
}

TEST_F(GameDrawSceneTest, ASegmentKeepsTheToolOfItsTouchWhenTheToolChangesInTheSameFrame) {
    GameDrawScene* scene = startDrawing();
    ASSERT_TRUE(scene);
    const engine::Color4B crayon = tintedPaper(settings()->getToolColor());
    tapCanvas(scene, Vec2(200, 300));
    // The segment must carry the tool it was touched with. If the tool were looked up while the
    // queue is painted, this dab would show the reference colouring.
    settings()->setToolIndex(kMagicCrayon); // before the frame drains the queue
    runFramesWithClock(1);
    EXPECT_TRUE(near(canvasPixel(scene, 200, 300), crayon));
}

TEST_F(GameDrawSceneTest, ALongJumpIsSplitIntoBoundedSegmentsAlongTheSameLine) {
    GameDrawScene* scene = startDrawing();
    ASSERT_TRUE(scene);
    press(scene, Vec2(10, 10));
    move(scene, Vec2(850, 590)); // 1026 units: 102 stamps of brush 40
    size_t stamps = 0;
    for (const GameDrawScene::PendingDrawInfo& segment : scene->getPendingDraws()) {
        EXPECT_LE(segment.count, GameDrawScene::kMaxStampsPerSegment);
        stamps += static_cast<size_t>(segment.count);
    }
    // The press adds 1 stamp. The line is hypot(840, 580), about 1020.8 units long, and with a
    // step of at least 10 it holds 102 stamps about 10.008 apart.
    EXPECT_EQ(stamps, 1u + 102u);
    const std::vector<Vec2> laid = queuedStamps(scene);
    const float step = std::hypot(840.0f, 580.0f) / 102.0f;
    // The press and the start of the move both stamp (10, 10), so the first gap is zero and the
    // check begins at index 2. It also runs across the borders between segments, where a gap or a
    // doubled stamp would show.
    for (size_t i = 2; i < laid.size(); ++i)
        EXPECT_NEAR(std::hypot(laid[i].x - laid[i - 1].x, laid[i].y - laid[i - 1].y), step, 0.01)
            << i;
    EXPECT_EQ(scene->getPendingDraws().back().to, Vec2(850, 590));
    lift(scene, Vec2(850, 590));
    runFramesWithClock(1);
    EXPECT_GT(canvasPixel(scene, 430, 300).a, 0); // the middle of the line is painted
}

TEST_F(GameDrawSceneTest, StrokeSoundsReplayOnceTheirLengthHasPassed) {
    struct Case {
        int menu;
        int tool;
        const char* effect;
        double seconds;
    };
    const Case cases[] = {{0, 1, "sound/game/drawing.mp3", 0.5},
                          {1, 1, "sound/game/painting2.mp3", 1.0},
                          {0, 10, "sound/game/eraser.mp3", 0.7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        GameDrawScene* scene = startDrawing();
        ASSERT_TRUE(scene);
        // The menu is set before the tool, because setToolIndex acts on the open menu and each
        // menu keeps its own selection.
        settings()->setMenuIndex(c.menu);
        settings()->setToolIndex(c.tool);
        audio->clearCalls();
        // A stroke that moves every frame for 1.5 seconds.
        std::vector<double> playedAt;
        press(scene, Vec2(100, 300));
        for (int frame = 0; frame < 90; ++frame) {
            // Every frame moves 4 units, so the stroke goes on without a pause and ends at 100 +
            // 89 * 4 = 456, where the finger lifts.
            move(scene, Vec2(100.0f + static_cast<float>(frame) * 4, 300));
            const size_t before = effectsPlayed().size();
            runFramesWithClock(1);
            if (effectsPlayed().size() > before) {
                // The packaged file the sound manager plays for the name (its Ogg twin).
                EXPECT_EQ(effectsPlayed().back(), LumoSoundManager::convFilePath(c.effect));
                playedAt.push_back(now);
            }
        }
        lift(scene, Vec2(456, 300));
        // At least two plays are needed, or the loop below would have no interval to check and
        // would pass without testing anything.
        ASSERT_GE(playedAt.size(), 2u);
        for (size_t i = 1; i < playedAt.size(); ++i) {
            // Each replay waits for the length, then one silent segment, then plays.
            EXPECT_GT(playedAt[i] - playedAt[i - 1], c.seconds);
            // The upper bound allows for the frames in which the end of the length is noticed, one
            // segment stays silent and the next one plays. The half frame on top absorbs rounding.
            EXPECT_LT(playedAt[i] - playedAt[i - 1], c.seconds + 3.5 / 60.0);
        }
    }
}

TEST_F(GameDrawSceneTest, ThePaintingSurvivesTheBackgroundAndALostSurface) {
    GameDrawScene* scene = startDrawing();
    ASSERT_TRUE(scene);
    tapCanvas(scene, Vec2(300, 300));
    runFramesWithClock(1);
    const engine::Color4B painted = canvasPixel(scene, 300, 300);
    ASSERT_EQ(painted.a, 255);

    engine::NotificationCenter& center = engine::NotificationCenter::getInstance();
    tapCanvas(scene, Vec2(500, 300)); // still queued when the app leaves
    center.postNotification(engine::kComeToBackground);
    center.postNotification("event_come_to_foreground"); // the surface was made again
    // No frame has run since the second tap, so its dab can be here only if the queue was painted
    // as the app left. Both dabs must then have been carried into the new canvas, while the point
    // between them stays transparent.
    EXPECT_TRUE(near(canvasPixel(scene, 300, 300), painted));
    EXPECT_TRUE(near(canvasPixel(scene, 500, 300), painted));
    EXPECT_EQ(canvasPixel(scene, 400, 300).a, 0);

    // Painting goes on into the new canvas.
    tapCanvas(scene, Vec2(700, 300));
    runFramesWithClock(1);
    EXPECT_TRUE(near(canvasPixel(scene, 700, 300), painted));
}

TEST_F(GameDrawSceneTest, ThePictureNumberIsClampedToTheTenPictures) {
    struct Case {
        int stored;
        int picture;
    };
    // -1 is what a failed property read gives.
    const Case cases[] = {{0, 1}, {6, 7}, {9, 10}, {10, 10}, {42, 10}, {-1, 1}, {-7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        GameDrawScene* scene = startDrawing(c.stored);
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene->getPictureId(), c.picture);
    }
}

TEST_F(GameDrawSceneTest, AMissingColouringPaintsNothingWithTheMagicTool) {
    // The stored number 2 selects picture 3, so this is the colouring the scene looks for. It is
    // spoiled before the scene starts and cannot be decoded.
    m_resources.write("game/img/color/3.png", "not a picture");
    GameDrawScene* scene = startDrawing(2);
    ASSERT_TRUE(scene);
    settings()->setToolIndex(kMagicCrayon);
    tapCanvas(scene, Vec2(300, 300));
    runFramesWithClock(1);
    // Full transparency is expected, so a missing colouring must not leave white or black stamps
    // behind.
    EXPECT_EQ(canvasPixel(scene, 300, 300).a, 0);
    settings()->setToolIndex(1); // the crayons still paint
    tapCanvas(scene, Vec2(300, 300));
    runFramesWithClock(1);
    EXPECT_EQ(canvasPixel(scene, 300, 300).a, 255);
}

} // namespace
} // namespace colouring_test
