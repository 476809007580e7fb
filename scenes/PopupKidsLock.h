// PopupKidsLock: the parental gate in front of everything that leaves the app. It shows three
// random digits written out as word pictures ("kidslock/kidslock_wordnum_%d.png", separated by
// "kidslock/kidslock_wordnum_comma.png") and asks for them on the keypad of
// "kidslock/kidslock_popup.ccbi" (ten menu items with the selector "onClickNum", each tagged
// with its digit; the close button's selector is "onClickClose"). Typed digits appear as
// "kidslock/kidslock_num_%d.png" in the slots tagged "inp_1" to "inp_3"; the question goes into
// the node tagged "wordnum_placeholder". Each word picture carries what it shows: its integer
// tag is the digit and its string tag "kidslock_word_1" to "kidslock_word_3" its place, so a
// tool that reads the screen (the desktop's headless scripts) can answer the question as a
// reader does; nothing but the shown question tells the digits.
//
// Outcomes, each reported once to the listener after the popup has closed itself:
//   the three digits right (after 0.3 s)  success true,  cancelled false
//   the third wrong attempt (after a shake) success false, cancelled false
//   close button or back key, at any time success false, cancelled true
// A wrong attempt shakes the keypad and starts a new attempt with empty slots and the same
// question. Presses after the third digit of an attempt are ignored. The pending follow-up of
// a shake or of the success delay runs on the layout, so it goes with the popup when the
// popup is closed first.
//
// The listener is not owned and must outlive the open popup. Render thread only.
#pragma once

#include "engine/base/RefPtr.h"
#include "framework/LumoPopupScene.h"

#include <array>
#include <string>

class PopupKidsLockResultListener {
public:
    virtual ~PopupKidsLockResultListener() = default;
    virtual void onPopupKidsLockResult(const std::string& key, bool success, bool cancelled) = 0;
};

class PopupKidsLock : public LumoPopupScene {
public:
    static constexpr const char* kLayoutFile = "kidslock/kidslock_popup.ccbi";
    static constexpr const char* kButtonSound = "sound/main/main_sound_btn.wav";
    static constexpr int kDigits = 3;
    static constexpr int kAttempts = 3;
    // String tag of the word picture at place n (1 to 3): kWordTagPrefix + n.
    static constexpr const char* kWordTagPrefix = "kidslock_word_";

    // A new popup guarding `key`; autoreleased, or nullptr. Show it with
    // showPopup(scene, kPopupZOrder).
    static PopupKidsLock* create(const std::string& key, PopupKidsLockResultListener* listener);

    // --- own operations, in slot order ----------------------------------------------------
    // Stores the key and the listener, draws the three digits, initialises the popup scene.
    virtual bool initWithListener(const std::string& key, PopupKidsLockResultListener* listener);
    // Plays the button sound when there is a sender; cancels when the popup is shown.
    virtual void onClickCloseBtn(engine::Ref* sender);
    // A digit button (its integer tag is the digit).
    virtual void onClickNum(engine::Ref* sender);
    // A new attempt: empty slots, the question laid out again.
    virtual void refreshLayout();
    virtual void onCancel();
    virtual void onFailed();
    virtual void onSuccess();

    void closePopup() override;
    void onEnter() override;
    void onExit() override;
    // The back key cancels (without the button sound).
    void onBackClicked() override;
    engine::MenuHandler resolveMenuSelector(engine::Node* target, engine::Node* node,
                                            const std::string& name) override;

    const std::array<int, kDigits>& getExpectedDigits() const { return m_expectedDigits; }
    int getEnteredCount() const { return m_enteredCount; }
    int getFailCount() const { return m_failCount; }
    const std::string& getLockKey() const { return m_lockKey; }
    engine::Node* getLayout() const { return m_layout.get(); }
    engine::Node* getInputSlot(int index) const { return m_inputSlots[index]; }
    engine::Node* getWordHolder() const { return m_wordHolder; }

protected:
    PopupKidsLock() = default;

private:
    // Closes the popup, then tells the listener (the popup may be gone by then).
    void report(bool success, bool cancelled);

    engine::RefPtr<engine::Node> m_layout;
    PopupKidsLockResultListener* m_listener = nullptr;
    std::array<engine::Node*, kDigits> m_inputSlots{}; // inside m_layout
    engine::Node* m_wordHolder = nullptr;              // inside m_layout
    std::array<int, kDigits> m_expectedDigits{};
    int m_enteredCount = 0;
    bool m_allMatch = true;
    int m_failCount = 0;
    std::string m_lockKey;
    bool m_reported = false;
};
