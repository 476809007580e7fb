/*
 * Exercises the shared notification centre: observers register under a target address and a name,
 * and a post calls the matching ones in registration order. Since the centre outlives a test, the
 * fixture takes its targets from the addresses of m_targets and removes them in TearDown.
 * Callbacks made by observe() append labels to m_calls, which tests compare with an expected
 * sequence. The last two tests act from inside a callback, changing the observer list or releasing
 * the posted object.
 */
#include "engine/platform/NotificationCenter.h"
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::NotificationCenter;
using engine::Ref;

class Token : public Ref {
public:
    explicit Token(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~Token() override {
        if (m_destroyed)
            *m_destroyed = true;
    }

private:
    bool* m_destroyed;
};

// Observers registered by a test are removed again, whatever the test did.
class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Binding by reference matters: a copy of the element would have another address and match
        // no observer. The removal matters too, because callbacks capture this fixture and the
        // centre outlives it.
        for (const int& target : m_targets)
            center().removeAllObservers(&target);
        EXPECT_EQ(center().getObserverCount(), 0u);
    }
    static NotificationCenter& center() { return NotificationCenter::getInstance(); }
    // An observer on `target` that appends `label` to the call list.
    void observe(const int& target, const std::string& name, const std::string& label,
                 const Ref* sender = nullptr) {
        // The label is captured by value, as the callback runs after the argument is gone. A null
        // sender accepts posts with whatever sender.
        EXPECT_TRUE(center().addObserver(
            &target, name, [this, label](Ref*) { m_calls.push_back(label); }, sender));
    }

    // Just distinct addresses to use as targets; the values are not read.
    int m_targets[4] = {};
    std::vector<std::string> m_calls;
};

TEST_F(NotificationCenterTest, CallsObserversOfTheNameInOrderAndHonoursSenders) {
    Token sender, other;
    observe(m_targets[0], "come_to_background", "first");
    observe(m_targets[1], "come_to_background", "from sender only", &sender);
    observe(m_targets[2], "come_to_background", "third");
    observe(m_targets[3], "come_to_foreground", "other name");

    center().postNotification("come_to_background");
    EXPECT_EQ(m_calls, (std::vector<std::string>{"first", "third"}));
    m_calls.clear();
    center().postNotification("come_to_background", &other);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"first", "third"}));
    m_calls.clear();
    center().postNotification("come_to_background", &sender);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"first", "from sender only", "third"}));
}

TEST_F(NotificationCenterTest, PassesThePostedObject) {
    Token token;
    Ref* seen = nullptr;
    ASSERT_TRUE(center().addObserver(&m_targets[0], "n", [&seen](Ref* object) { seen = object; }));
    center().postNotification("n", &token);
    EXPECT_EQ(seen, &token);
}

TEST_F(NotificationCenterTest, DuplicatesAndRemovals) {
    observe(m_targets[0], "n", "a");
    // Same target and name: refused although the callback differs.
    EXPECT_FALSE(center().addObserver(&m_targets[0], "n", [](Ref*) {}));
    EXPECT_FALSE(center().addObserver(nullptr, "n", [](Ref*) {}));
    EXPECT_FALSE(center().addObserver(&m_targets[1], "n", nullptr));
    observe(m_targets[0], "m", "a on m");
    observe(m_targets[1], "n", "b");

    center().removeObserver(&m_targets[0], "n");
    EXPECT_FALSE(center().hasObserver(&m_targets[0], "n"));
    EXPECT_TRUE(center().hasObserver(&m_targets[0], "m"));
    center().postNotification("n");
    EXPECT_EQ(m_calls, std::vector<std::string>{"b"});
    EXPECT_EQ(center().removeAllObservers(&m_targets[0]), 1u);
    EXPECT_EQ(center().removeAllObservers(&m_targets[0]), 0u);
}

TEST_F(NotificationCenterTest, ChangesDuringAPostTakeEffectSafely) {
    // The first observer removes the second and adds a fourth; the third removes itself.
    ASSERT_TRUE(center().addObserver(&m_targets[0], "n", [this](Ref*) {
        m_calls.push_back("first");
        center().removeObserver(&m_targets[1], "n");
        // This callback runs again in the second post; without the check, observe() would then try
        // a duplicate and fail its expectation.
        if (!center().hasObserver(&m_targets[3], "n"))
            observe(m_targets[3], "n", "added");
    }));
    observe(m_targets[1], "n", "removed before its turn");
    ASSERT_TRUE(center().addObserver(&m_targets[2], "n", [this](Ref*) {
        m_calls.push_back("removes itself");
        // The callback goes on using its captured fixture after removing itself, so the centre has
        // to keep the callable alive until it returns.
        center().removeAllObservers(&m_targets[2]);
        m_calls.push_back("still running");
    }));

    center().postNotification("n");
    EXPECT_EQ(m_calls, (std::vector<std::string>{"first", "removes itself", "still running"}));
    m_calls.clear();
    center().postNotification("n");
    EXPECT_EQ(m_calls, (std::vector<std::string>{"first", "added"}));
}

TEST_F(NotificationCenterTest, PostedObjectLivesUntilThePostEnds) {
    bool destroyed = false;
    Token* token = new Token(&destroyed);
    bool aliveInSecond = false;
    // The first observer drops the only reference; the second still gets a live object.
    ASSERT_TRUE(center().addObserver(&m_targets[0], "n", [](Ref* object) { object->release(); }));
    ASSERT_TRUE(center().addObserver(&m_targets[1], "n", [&](Ref* object) {
        // Reference count: 1 from new, 2 while the post holds it, 1 after the first observer's
        // release, 0 when the post ends. The flag is tested first so that a destroyed object is
        // not touched.
        aliveInSecond = !destroyed && object->getReferenceCount() == 1;
    }));
    center().postNotification("n", token);
    EXPECT_TRUE(aliveInSecond);
    EXPECT_TRUE(destroyed);
}

} // namespace
