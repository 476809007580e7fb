// PopupKidsLock: the question laid out from the drawn digits, three attempts with a shake
// between them, success after 0.3 s, and a cancellation that takes any pending follow-up with
// it.
#include "scenes/PopupKidsLock.h"
#include "engine/scene/Sprite.h"
#include "tests/scenes/SceneHelpersFixture.h"

#include <gtest/gtest.h>

#include <tuple>

namespace scenes_test {
namespace {

// Drives PopupKidsLock over a scene in virtual time and checks what its listener is told. The
// fixture writes pictures whose widths give away their digit, builds a small layout with the tags
// the popup needs, and opens a lock. The tests then press digits read back from the lock itself,
// so they work for whatever question was drawn. Frames have to run between typing and checking,
// because the success delay and the shake advance only with them.
struct Result {
    std::string key;
    bool success;
    bool cancelled;
    bool operator==(const Result& o) const {
        return std::tie(key, success, cancelled) == std::tie(o.key, o.success, o.cancelled);
    }
};

// Keeps the whole sequence rather than the latest result, so a second report, or one that follows
// a cancellation, makes the list comparison fail.
class RecordingListener : public PopupKidsLockResultListener {
public:
    void onPopupKidsLockResult(const std::string& key, bool success, bool cancelled) override {
        results.push_back({key, success, cancelled});
    }
    std::vector<Result> results;
};

// The shake lasts 0.035 + 6 * 0.07 + 0.035 s = 29.4 frames.
constexpr int kShakeFrames = 31;

class PopupKidsLockTest : public SceneHelpersTest {
protected:
    void SetUp() override {
        SceneHelpersTest::SetUp();
        // Word pictures 20 + d wide (the comma 7) so the question's layout shows which is which.
        for (int d = 0; d < 10; ++d) {
            writePicture("kidslock/kidslock_wordnum_" + std::to_string(d) + ".png", 20 + d, 10);
            // Keypad pictures are 30 to 39 wide and word pictures 20 to 29, so one kind shown in
            // place of the other would fail the width checks.
            writePicture("kidslock/kidslock_num_" + std::to_string(d) + ".png", 30 + d, 30);
        }
        writePicture("kidslock/kidslock_wordnum_comma.png", 7, 10);
        scene_test::LayoutFile layout(600, 400);
        layout.node(0, 100, 300, 400, 50, "@tag(wordnum_placeholder)");
        for (int i = 1; i <= 3; ++i)
            layout.node(0, 100.0f * i, 200, 60, 60, "@tag(inp_" + std::to_string(i) + ")");
        layout.writeTo(m_resources, PopupKidsLock::kLayoutFile);

        m_scene = scene_test::RecordingScene::create();
        run(m_scene);
        openLock();
    }

    // A new lock over the scene, on the stage.
    void openLock() {
        m_lock = PopupKidsLock::create("kovojump_run", &m_listener);
        // A failure here leaves only this helper, not the calling test, but it keeps a null lock
        // from being used on the next line.
        ASSERT_NE(m_lock.get(), nullptr);
        m_lock->showPopup(m_scene, LumoPopupScene::kPopupZOrder);
        runFrames(1);
    }

    // Presses the digit button of `digit`.
    void press(int digit) {
        // The handler takes the digit from the sender's tag, so a bare node can play the button
        // and the layout needs no keypad.
        engine::Node* button = engine::Node::create();
        button->setTag(digit);
        m_lock->onClickNum(button);
    }
    void type(int a, int b, int c) { press(a), press(b), press(c); }
    int digit(int i) const { return m_lock->getExpectedDigits()[i]; }
    // One more, modulo ten, differs from the drawn digit and is still a single digit: 4 gives 5
    // and 9 gives 0.
    int wrong(int i) const { return (digit(i) + 1) % 10; }

    // The widths of the question's pictures, left to right, and their x positions.
    std::vector<std::pair<float, float>> question() const {
        std::vector<std::pair<float, float>> out;
        engine::Node* holder = m_lock->getWordHolder();
        // A missing holder, or one without exactly one row, gives an empty list, so a broken
        // question shows as a failed comparison.
        if (!holder || holder->getChildrenCount() != 1)
            return out;
        for (const auto& sprite : holder->getChildren().at(0)->getChildren().snapshot())
            out.push_back({sprite->getContentSize().width, sprite->getPosition().x});
        return out;
    }
    size_t slotFill(int i) const { return m_lock->getInputSlot(i)->getChildrenCount(); }

    scene_test::RecordingScene* m_scene = nullptr;
    engine::RefPtr<PopupKidsLock> m_lock; // kept alive past its closing
    RecordingListener m_listener;
};

TEST_F(PopupKidsLockTest, TheQuestionSpellsTheDrawnDigitsWithTwoCommas) {
    for (int d : m_lock->getExpectedDigits()) {
        EXPECT_GE(d, 0);
        EXPECT_LE(d, 9);
    }
    // With the digits 3, 0 and 7 the pictures are 23, 7, 20, 7 and 27 wide and start at 0, 23, 30,
    // 50 and 57, edge to edge, in a row of 84.
    const float a = 20.0f + digit(0), b = 20.0f + digit(1), c = 20.0f + digit(2);
    EXPECT_EQ(question(), (std::vector<std::pair<float, float>>{
                              {a, 0}, {7, a}, {b, a + 7}, {7, a + 7 + b}, {c, a + 14 + b}}));
    engine::Node* row = m_lock->getWordHolder()->getChildren().at(0);
    EXPECT_EQ(row->getContentSize().width, a + b + c + 14);
    EXPECT_EQ(row->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(row->getPosition(), engine::Vec2(0, 0));

    // Each word picture tells the digit it shows and its place; the commas tell nothing.
    const auto pictures = row->getChildren().snapshot();
    ASSERT_EQ(pictures.size(), 5u);
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(i);
        // Words stand at even indexes and commas at odd ones: index 4 has place 4 / 2 + 1 = 3 and
        // shows digit(2).
        const bool word = i % 2 == 0;
        const std::string place = std::to_string(i / 2 + 1);
        EXPECT_EQ(pictures[i]->getTag(),
                  word ? digit(static_cast<int>(i / 2)) : engine::Node::invalidTag);
        EXPECT_EQ(pictures[i]->hasTagStr(PopupKidsLock::kWordTagPrefix + place), word);
    }
}

TEST_F(PopupKidsLockTest, RightDigitsSucceedAfterThreeTenthsOfASecond) {
    type(digit(0), digit(1), digit(2));
    EXPECT_EQ(slotFill(0) + slotFill(1) + slotFill(2), 3u);
    press(digit(0)); // a fourth press in the same attempt is ignored
    EXPECT_EQ(slotFill(0), 1u);
    // The delay of 0.3 s is 18 frames, so 16 frames stay two short of it and the 4 that follow end
    // two past it.
    runFrames(16);
    EXPECT_TRUE(m_listener.results.empty());
    runFrames(4);
    EXPECT_EQ(m_listener.results, (std::vector<Result>{{"kovojump_run", true, false}}));
    EXPECT_EQ(m_lock->getParent(), nullptr) << "the popup closes before it reports";
}

TEST_F(PopupKidsLockTest, AWrongDigitShakesAndStartsANewAttemptWithTheSameQuestion) {
    const auto before = question();
    const auto digits = m_lock->getExpectedDigits();
    engine::Node* layout = m_lock->getLayout();
    const float x = layout->getPosition().x;

    type(wrong(0), digit(1), digit(2)); // the attempt is completed, then judged
    EXPECT_EQ(m_lock->getEnteredCount(), 3);
    runFrames(3);
    EXPECT_LT(layout->getPosition().x, x) << "the keypad moves left first";
    press(digit(0));
    EXPECT_EQ(m_lock->getEnteredCount(), 3) << "presses during the shake are ignored";
    runFrames(kShakeFrames);
    // The shake has to end where it began, or the keypad would drift with every wrong attempt.
    EXPECT_FLOAT_EQ(layout->getPosition().x, x);
    EXPECT_EQ(m_lock->getEnteredCount(), 0);
    EXPECT_EQ(m_lock->getFailCount(), 1);
    EXPECT_EQ(slotFill(0) + slotFill(1) + slotFill(2), 0u);
    EXPECT_EQ(m_lock->getExpectedDigits(), digits);
    EXPECT_EQ(question(), before);
    EXPECT_TRUE(m_listener.results.empty());

    type(digit(0), digit(1), digit(2)); // the second attempt may still succeed
    runFrames(20);
    EXPECT_EQ(m_listener.results, (std::vector<Result>{{"kovojump_run", true, false}}));
}

TEST_F(PopupKidsLockTest, TheThirdWrongAttemptFails) {
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        const float x = m_lock->getLayout()->getPosition().x;
        type(digit(0), digit(1), wrong(2));
        runFrames(3);
        EXPECT_LT(m_lock->getLayout()->getPosition().x, x) << "every wrong attempt shakes";
        EXPECT_TRUE(m_listener.results.empty()) << "the lock fails only after the shake";
        // With the 3 frames above this makes 31, just past the 29.4 of the shake, so the next
        // attempt's presses are accepted again.
        runFrames(kShakeFrames - 3);
        if (attempt < 3) {
            EXPECT_TRUE(m_listener.results.empty());
        }
    }
    EXPECT_EQ(m_listener.results, (std::vector<Result>{{"kovojump_run", false, false}}));
    EXPECT_EQ(m_lock->getParent(), nullptr);
    // The third failure closes the lock without raising the count, which therefore stays at the 2
    // attempts that led to another try.
    EXPECT_EQ(m_lock->getFailCount(), 2);
}

TEST_F(PopupKidsLockTest, ClosingReportsOnlyTheCancellationWhateverIsPending) {
    struct Case {
        const char* name;
        bool wrongAttempt; // a shake is pending; otherwise the success delay
        bool backKey;      // otherwise the close button
    };
    for (const Case& c : {Case{"back key during the shake", true, true},
                          Case{"close button during the shake", true, false},
                          Case{"back key during the success delay", false, true},
                          Case{"close button during the success delay", false, false}}) {
        SCOPED_TRACE(c.name);
        m_listener.results.clear();
        // The case before has closed its lock, so each one opens another over the same scene.
        openLock();
        type(c.wrongAttempt ? wrong(0) : digit(0), digit(1), digit(2));
        // Five frames are about 0.08 s, inside both the 0.49 s shake and the 0.3 s delay, so the
        // follow-up is still waiting when the lock closes.
        runFrames(5);
        if (c.backKey)
            m_lock->onBackClicked();
        else
            m_lock->onClickCloseBtn(m_lock->getLayout());
        // These 51 frames outlast either wait, so a follow-up that survived the closing would
        // appear as a second result.
        runFrames(kShakeFrames + 20);
        EXPECT_EQ(m_listener.results, (std::vector<Result>{{"kovojump_run", false, true}}));
        EXPECT_EQ(m_lock->getParent(), nullptr);
    }
}

TEST_F(PopupKidsLockTest, SelectorsReachTheButtons) {
    engine::MenuHandler number = m_lock->resolveMenuSelector(m_lock.get(), nullptr, "onClickNum");
    engine::MenuHandler close = m_lock->resolveMenuSelector(m_lock.get(), nullptr, "onClickClose");
    ASSERT_TRUE(number && close);
    engine::Node* button = engine::Node::create();
    button->setTag(digit(0));
    number(button);
    EXPECT_EQ(m_lock->getEnteredCount(), 1);
    close(button);
    // No frame runs between the click and this check: the cancellation is reported from within the
    // handler, even with an attempt only partly typed.
    EXPECT_EQ(m_listener.results, (std::vector<Result>{{"kovojump_run", false, true}}));
}

} // namespace
} // namespace scenes_test
