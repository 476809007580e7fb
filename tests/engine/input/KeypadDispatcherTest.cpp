/*
 * Checks who receives the back and menu keys as delegates come and go, also from inside a running
 * dispatch. Named recorders append a line per call to one shared log, so comparing that log with
 * an expected list checks the receiver, the order and the absence of extra calls at once. A
 * recorder can also run an action during the back key, which is how the tests change registrations
 * in mid-dispatch.
 */
#include "engine/input/KeypadDispatcher.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::KeypadDispatcher;
using Log = std::vector<std::string>;

class KeyRecorder : public engine::KeypadDelegate {
public:
    KeyRecorder(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}

    std::function<void()> backAction;

    void onBackClicked() override {
        // Recorded before the action runs, so the log keeps this call even when the action
        // unregisters the recorder.
        m_log.push_back(m_name + " back");
        if (backAction)
            backAction();
    }
    void onMenuClicked() override { m_log.push_back(m_name + " menu"); }

private:
    std::string m_name;
    Log& m_log;
};

class KeypadDispatcherTest : public ::testing::Test {
protected:
    // Returns the same recorder for a repeated name, so "+A +B +A" hands the dispatcher one object
    // twice. The map owns it through a unique_ptr, so the reference stays valid while later names
    // are added.
    KeyRecorder& make(const std::string& name) {
        auto& slot = m_recorders[name];
        if (!slot)
            slot = std::make_unique<KeyRecorder>(name, log);
        return *slot;
    }

    // Declared before the recorders, which hold a reference to it, so it is destroyed after them.
    Log log;
    std::map<std::string, std::unique_ptr<KeyRecorder>> m_recorders;
    KeypadDispatcher dispatcher; // after the recorders: goes first and unlinks them
};

struct TopCase {
    const char* ops;      // "+X" adds X, "-X" removes X, in order
    const char* receiver; // who gets the back key; empty for nobody
};

TEST_F(KeypadDispatcherTest, BackKeyGoesToTheMostRecentlyAddedDelegateOnly) {
    const std::vector<TopCase> cases = {
        {"", ""},
        {"+A", "A"},
        {"+A +B", "B"},
        {"+A +B -B", "A"},
        {"+A +B -A", "B"},
        {"+A +B -B +B", "B"},
        {"+A +B +A", "B"}, // adding again is refused and does not move A up
        {"+A +B +C -C -B", "A"},
        {"+A -A", ""},
    };
    testing_support::LogCapture quiet;
    for (const TopCase& c : cases) {
        SCOPED_TRACE(c.ops);
        dispatcher.removeAllDelegates();
        log.clear();
        std::istringstream ops(c.ops);
        for (std::string op; ops >> op;) {
            KeyRecorder& recorder = make(op.substr(1));
            if (op[0] == '+')
                dispatcher.addDelegate(&recorder);
            else
                dispatcher.removeDelegate(&recorder);
        }
        // With an empty receiver the dispatch must return false and log nothing.
        const bool expected = *c.receiver != '\0';
        EXPECT_EQ(dispatcher.dispatchBackKey(), expected);
        EXPECT_EQ(log, expected ? Log{std::string(c.receiver) + " back"} : Log{});
    }
}

TEST_F(KeypadDispatcherTest, MenuKeyFollowsTheSameRule) {
    dispatcher.addDelegate(&make("A"));
    dispatcher.addDelegate(&make("B"));
    EXPECT_TRUE(dispatcher.dispatchMenuKey());
    EXPECT_EQ(log, (Log{"B menu"}));
}

TEST_F(KeypadDispatcherTest, PopupThatClosesOnBackHandsTheNextKeyToTheSceneBelow) {
    KeyRecorder& scene = make("scene");
    KeyRecorder& popup = make("popup");
    dispatcher.addDelegate(&scene);
    // Opening the popup switches the scene's keys off and registers the popup.
    dispatcher.removeDelegate(&scene);
    dispatcher.addDelegate(&popup);
    // Closing: the popup leaves first, then the scene's keys come back.
    popup.backAction = [&] {
        dispatcher.removeDelegate(&popup);
        EXPECT_TRUE(dispatcher.addDelegate(&scene));
        // The scene already counts as the top delegate here, while the popup's dispatch is still
        // running.
        EXPECT_EQ(dispatcher.getTopDelegate(), &scene);
    };
    EXPECT_TRUE(dispatcher.dispatchBackKey());
    EXPECT_TRUE(dispatcher.dispatchBackKey());
    EXPECT_EQ(log, (Log{"popup back", "scene back"}));
    EXPECT_EQ(dispatcher.getDelegateCount(), 1u);
}

TEST_F(KeypadDispatcherTest, DelegateRemovedDuringBackIsGoneAndAdditionWaitsForTheDispatchEnd) {
    KeyRecorder& a = make("A");
    KeyRecorder& b = make("B");
    KeyRecorder& c = make("C");
    dispatcher.addDelegate(&a);
    dispatcher.addDelegate(&b);
    b.backAction = [&] {
        dispatcher.removeDelegate(&a);
        dispatcher.addDelegate(&c);
        dispatcher.removeDelegate(&c); // a pending addition can be taken back
        EXPECT_FALSE(dispatcher.containsDelegate(&a));
        EXPECT_FALSE(dispatcher.containsDelegate(&c));
        b.backAction = nullptr;
    };
    dispatcher.dispatchBackKey();
    dispatcher.removeDelegate(&b);
    // A went during the dispatch, C was taken back and B was removed just above, so nobody is left
    // to take the key.
    EXPECT_FALSE(dispatcher.dispatchBackKey());
    EXPECT_EQ(log, (Log{"B back"}));
}

TEST_F(KeypadDispatcherTest, DelegateDestroyedWhileRegisteredIsUnregistered) {
    dispatcher.addDelegate(&make("A"));
    dispatcher.addDelegate(&make("B"));
    testing_support::LogCapture capture;
    // Destroys B without removing it first: its registration must go with it, and the next back
    // key falls to A.
    m_recorders.erase("B");
    EXPECT_TRUE(capture.containsFragment("destroyed while registered"));
    EXPECT_TRUE(dispatcher.dispatchBackKey());
    EXPECT_EQ(log, (Log{"A back"}));
}

} // namespace
