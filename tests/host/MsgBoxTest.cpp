// ZelGameMsgBox: the dialog's host calls, sequence numbers, and results reaching the asker.
#include "host/ZelGameMsgBox.h"
#include "tests/host/support/HostTestFixture.h"

namespace hosttest {
namespace {

constexpr const char* kMsgBox = "org/playroom/host/ZelGameMsgBox";

// Both callbacks write to one list, so a test sees the order of results as well as their content.
// The name given at construction starts each entry and tells which handler was reached when
// several are in play.
class RecordingDialogHandler : public ZelGameMsgBoxHandler {
public:
    explicit RecordingDialogHandler(std::string name) : m_name(std::move(name)) {}
    void onZelGameMsgBoxResult(int dialogId, int button) override {
        heard.push_back(m_name + " dialog " + std::to_string(dialogId) + " button " +
                        std::to_string(button));
    }
    // A null text is written as "(null)", which keeps it distinguishable from an empty one. The
    // input box test depends on this to show that a missing text arrives as an empty string.
    void onZelGameMsgInputBoxResult(int dialogId, int button, const char* text) override {
        heard.push_back(m_name + " input " + std::to_string(dialogId) + " button " +
                        std::to_string(button) + " text " + (text ? text : "(null)"));
    }
    std::vector<std::string> heard;

private:
    std::string m_name;
};

// Plays the host's part when a button is pressed. The check covers just the callback having run,
// so it also holds for a sequence number that nobody is registered under. A failed ASSERT_TRUE
// leaves this helper but not the calling test, which goes on with the failure recorded.
void hostAnswers(int sequence, int button) {
    ASSERT_TRUE(fireVoid(kMsgBox, "onZelGameMsgBoxResult", "(II)V",
                         {CallbackArg::integer(sequence), CallbackArg::integer(button)}));
}

using MsgBoxTest = HostTest;

TEST_F(MsgBoxTest, ShowResetsAddsEachButtonAndShowsUnderTheNextSequenceNumber) {
    RecordingDialogHandler handler("h");
    // The counter is static and keeps its value between tests, so the expected numbers are worked
    // out from where it stands. If it is at 10, the message box gets 11 and the input box gets 12.
    const int sequence = ZelGameMsgBox::g_iCurrentSeqId + 1;
    // The button texts are a variable argument list, and the closing nullptr marks its end.
    // Leaving it out would make the callee read past the arguments.
    ZelGameMsgBox::show(&handler, 4359, "title", "message", "ok", "cancel", nullptr);
    ZelGameMsgBox::showInputBox(&handler, 12, "name?", "type", nullptr);
    const std::string s1 = std::to_string(sequence), s2 = std::to_string(sequence + 1);
    EXPECT_EQ(scripted::calls(),
              (Calls{"ZelGameMsgBox.reset()", "ZelGameMsgBox.addBtn(\"ok\")",
                     "ZelGameMsgBox.addBtn(\"cancel\")",
                     "ZelGameMsgBox.showMsgBox(\"title\", \"message\", " + s1 + ", 4359)",
                     // no button texts: a dialog without buttons
                     "ZelGameMsgBox.reset()",
                     "ZelGameMsgBox.showMsgInputBox(\"name?\", \"type\", " + s2 + ", 12)"}));
    // After both dialogs the counter holds the number of the last one shown. The other tests rely
    // on this when they read it straight after show to learn their dialog's number.
    EXPECT_EQ(ZelGameMsgBox::g_iCurrentSeqId, sequence + 1);
}

// Both dialogs use id 7, so the sequence number is all that can tell them apart. The answers are
// fired in the reverse order of showing, which would expose a facade that paired them up by
// arrival.
TEST_F(MsgBoxTest, EachDialogAnswersItsOwnHandlerOnceEvenWithTheSameDialogId) {
    RecordingDialogHandler a("a"), b("b");
    ZelGameMsgBox::show(&a, 7, "t", "m", "ok", nullptr);
    const int first = ZelGameMsgBox::g_iCurrentSeqId;
    ZelGameMsgBox::show(&b, 7, "t", "m", "ok", nullptr);
    const int second = ZelGameMsgBox::g_iCurrentSeqId;
    hostAnswers(second, 1);
    hostAnswers(first, 0);
    hostAnswers(first, 1);        // answered already: ignored
    hostAnswers(first + 1000, 0); // never registered: ignored
    EXPECT_EQ(a.heard, Calls{"a dialog 7 button 0"});
    EXPECT_EQ(b.heard, Calls{"b dialog 7 button 1"});
}

TEST_F(MsgBoxTest, AnInputBoxResultCarriesTheEnteredText) {
    RecordingDialogHandler h("h");
    // The pairs hold what the host sends and what the handler should record. std::nullopt stands
    // for a Java null and is expected to arrive like an empty string. The first text ends in a
    // four-byte UTF-8 character, which JNI's modified UTF-8 would encode differently, as a
    // surrogate pair.
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {std::string("Mina \xF0\x9F\x98\x80"), "h input 3 button 0 text Mina \xF0\x9F\x98\x80"},
        {std::string(""), "h input 3 button 0 text "},
        {std::nullopt, "h input 3 button 0 text "},
    };
    for (const auto& [entered, expected] : cases) {
        h.heard.clear();
        // A fresh box is shown for every case, because a registration is used up by its answer.
        ZelGameMsgBox::showInputBox(&h, 3, "t", "m", "ok", nullptr);
        ASSERT_TRUE(fireVoid(kMsgBox, "onZelGameMsgInputBoxResult", "(IILjava/lang/String;)V",
                             {CallbackArg::integer(ZelGameMsgBox::g_iCurrentSeqId),
                              CallbackArg::integer(0), CallbackArg::string(entered)}));
        EXPECT_EQ(h.heard, Calls{expected});
    }
}

TEST_F(MsgBoxTest, ADialogTheHostCouldNotShowKeepsItsRegistration) {
    scripted::answerThrow("showMsgBox");
    RecordingDialogHandler h("h");
    ZelGameMsgBox::show(&h, 5, "t", "m", nullptr);
    // The exception from the host must not undo the registration: the current number still leads
    // to the handler and to dialog id 5.
    const auto info =
        ZelGameMsgBox::sharedInstance()->getSeqId2Info(ZelGameMsgBox::g_iCurrentSeqId, false);
    EXPECT_EQ(info.first, &h);
    EXPECT_EQ(info.second, 5);
    // A number that was not handed out gives a null handler and the dialog id -1, so callers can
    // recognise the miss by either half of the pair.
    EXPECT_EQ(ZelGameMsgBox::sharedInstance()->getSeqId2Info(-4, false),
              (std::pair<ZelGameMsgBoxHandler*, int>{nullptr, -1}));
}

TEST_F(MsgBoxTest, AResultForAHandlerThatWentAwayIsDropped) {
    // Declared outside the block so that the number survives the handler and can be answered after
    // the handler has been destroyed.
    int sequence = 0;
    {
        RecordingDialogHandler gone("gone");
        ZelGameMsgBox::show(&gone, 1, "t", "m", "ok", nullptr);
        sequence = ZelGameMsgBox::g_iCurrentSeqId;
    }
    hostAnswers(sequence, 0); // must not reach the destroyed handler
    EXPECT_EQ(ZelGameMsgBox::sharedInstance()->getSeqId2Info(sequence, false).first, nullptr);
}

} // namespace
} // namespace hosttest
