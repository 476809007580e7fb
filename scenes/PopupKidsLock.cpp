/*
 * Shows three digits as word pictures, lets the user key them in and reports success, failure or
 * cancel to a listener. onEnter builds the popup and refreshLayout sets up an attempt; onClickNum
 * gathers the digits, and the third one starts either the delayed success or a shake that leads to
 * a new attempt or the final failure. The endings meet in report, which closes the popup before it
 * calls the listener.
 */
#include "scenes/PopupKidsLock.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "framework/LumoSoundManager.h"
#include "framework/LumoUtil.h"

#include <cstdio>
#include <iterator>

namespace {

constexpr float kDesignHeight = 768.0f;
constexpr float kSuccessDelay = 0.3f;
constexpr const char* kCommaPicture = "kidslock/kidslock_wordnum_comma.png";

std::string digitPicture(const char* format, int digit) {
    char name[64];
    std::snprintf(name, sizeof name, format, digit);
    return name;
}

// The picture, or an empty sprite when it is missing (it then shows nothing and is 0 wide).
engine::Sprite* pictureOrEmpty(const std::string& file) {
    if (engine::Sprite* sprite = engine::Sprite::create(file))
        return sprite;
    return engine::Sprite::create();
}

// The horizontal shake of a wrong attempt, then the follow-up.
engine::FiniteTimeAction* shakeThen(engine::FiniteTimeAction* followUp) {
    using engine::MoveBy;
    using engine::Vec2;
    // The moves add up to zero (-10, three times +20 and -20, then +10), so the layout is back in
    // place for the next attempt. The follow-up comes after 0.035 + 3 x 0.14 + 0.035 = 0.49 s.
    return engine::Sequence::create(
        {MoveBy::create(0.035f, Vec2(-10, 0)),
         engine::Repeat::create(engine::Sequence::create({MoveBy::create(0.07f, Vec2(20, 0)),
                                                          MoveBy::create(0.07f, Vec2(-20, 0))}),
                                3),
         MoveBy::create(0.035f, Vec2(10, 0)), followUp});
}

} // namespace

PopupKidsLock* PopupKidsLock::create(const std::string& key,
                                     PopupKidsLockResultListener* listener) {
    auto* popup = new PopupKidsLock();
    // Autoreleased before the initialisation, so a popup that fails it is still freed although the
    // caller gets nullptr.
    popup->autorelease();
    return popup->initWithListener(key, listener) ? popup : nullptr;
}

bool PopupKidsLock::initWithListener(const std::string& key,
                                     PopupKidsLockResultListener* listener) {
    m_lockKey = key;
    m_listener = listener;
    // Drawn once per popup; refreshLayout does not draw again, so a retry asks for the same
    // digits.
    for (int& digit : m_expectedDigits)
        digit = LumoUtil::random_int(10);
    return init();
}

void PopupKidsLock::onEnter() {
    LumoPopupScene::onEnter();
    engine::TextureCache::getInstance().removeUnusedTextures();

    engine::LayerColor* shade = engine::LayerColor::create(engine::Color4B{0, 0, 0, 128});
    shade->addTagStr(kTouchableTag);
    addChild(shade);

    engine::Node* holder = engine::Node::create();
    holder->setPosition(LumoUtil::getCenterOfContentSize(shade));
    m_layout =
        LumoUtil::loadLayout(kLayoutFile, this, engine::Director::getInstance()->getWinSize());
    refreshLayout();
    if (m_layout) {
        m_layout->setScale(getContentSize().height / kDesignHeight);
        m_layout->setPosition(engine::Vec2(0, 0));
        holder->addChild(m_layout.get());
    }
    // The holder sits at the middle of the shade and starts at scale 0, so the layout grows out of
    // the centre. TargetedAction lets the shade's sequence scale the holder, which starts once the
    // 0.1 s fade step is over.
    holder->setScale(0);
    shade->addChild(holder);
    shade->runAction(engine::Sequence::create(
        {engine::FadeTo::create(0.1f, 128),
         engine::TargetedAction::create(
             holder, engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, 1.0f)))}));
}

void PopupKidsLock::onExit() {
    LumoPopupScene::onExit();
    LumoSoundManager::stopAllEffects();
}

// Starts an attempt: clears the slots, rebuilds the question and resets the count and the match
// flag. m_failCount is left alone, or the attempts would never run out.
void PopupKidsLock::refreshLayout() {
    for (int i = 0; i < kDigits; ++i) {
        m_inputSlots[i] =
            LumoUtil::findFirstChildByTag(m_layout.get(), "inp_" + std::to_string(i + 1), false);
        if (m_inputSlots[i])
            m_inputSlots[i]->removeAllChildren();
    }
    m_wordHolder = LumoUtil::findFirstChildByTag(m_layout.get(), "wordnum_placeholder", false);
    // Reset before the early return below, so the keys work even when the layout has no place for
    // the question. A count of 0 also lets onClickNum accept presses again.
    m_enteredCount = 0;
    m_allMatch = true;
    if (!m_wordHolder)
        return;
    m_wordHolder->removeAllChildren();

    const std::string pictures[] = {
        digitPicture("kidslock/kidslock_wordnum_%d.png", m_expectedDigits[0]), kCommaPicture,
        digitPicture("kidslock/kidslock_wordnum_%d.png", m_expectedDigits[1]), kCommaPicture,
        digitPicture("kidslock/kidslock_wordnum_%d.png", m_expectedDigits[2])};
    engine::Node* question = engine::Node::create();
    int width = 0;
    for (size_t i = 0; i < std::size(pictures); ++i) {
        engine::Sprite* sprite = pictureOrEmpty(pictures[i]);
        // Even entries are digits and odd ones commas: entry 4 is position 2, whose string tag
        // ends in 3.
        if (i % 2 == 0) {
            // The word picture says which digit it shows, as the screen does: its integer tag
            // is the digit, its string tag "kidslock_word_<position>" (see the header).
            const int position = static_cast<int>(i / 2);
            sprite->setTag(m_expectedDigits[position]);
            sprite->addTagStr(kWordTagPrefix + std::to_string(position + 1));
        }
        // Anchored at the left edge, each picture starts where the previous one ended: widths 60,
        // 10 and 80 give x = 0, 60 and 70. The running width drops fractions, and a missing
        // picture takes no room.
        sprite->setAnchorPoint(engine::Vec2(0, 0.5f));
        sprite->setPosition(engine::Vec2(static_cast<float>(width), 0));
        question->addChild(sprite);
        width = static_cast<int>(static_cast<float>(width) + sprite->getContentSize().width);
    }
    question->setContentSize(engine::Size(static_cast<float>(width), 0));
    question->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    question->setPosition(engine::Vec2(0, 0));
    m_wordHolder->addChild(question);
}

void PopupKidsLock::onClickNum(engine::Ref* sender) {
    // Three digits end the input, so presses during the shake or the success delay are ignored
    // until refreshLayout resets the count.
    if (m_enteredCount >= kDigits)
        return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button)
        return;
    LumoSoundManager::playEffect(kButtonSound);
    const int digit = button->getTag();
    // One wrong digit keeps the flag false for the rest of the attempt, but the verdict waits for
    // the third. With 3, 7, 1 expected, 3, 1, 7 fails at the second digit and still fills all
    // slots.
    m_allMatch = m_allMatch && digit == m_expectedDigits[m_enteredCount];
    if (engine::Node* slot = m_inputSlots[m_enteredCount])
        slot->addChild(pictureOrEmpty(digitPicture("kidslock/kidslock_num_%d.png", digit)));
    ++m_enteredCount;
    if (m_enteredCount < kDigits)
        return;

    // The follow-ups run on the layout (the popup itself without one), so they are dropped
    // with it when the popup closes first.
    engine::Node* runner = m_layout ? m_layout.get() : this;
    if (m_allMatch) {
        runner->runAction(
            engine::Sequence::create({engine::DelayTime::create(kSuccessDelay),
                                      engine::CallFunc::create([this] { onSuccess(); })}));
        return;
    }
    engine::FiniteTimeAction* followUp;
    // m_failCount holds the earlier wrong attempts. If kAttempts is 3, the first two lead to a
    // fresh attempt and the third to onFailed.
    if (m_failCount < kAttempts - 1) {
        ++m_failCount;
        followUp = engine::CallFunc::create([this] { refreshLayout(); });
    } else {
        followUp = engine::CallFunc::create([this] { onFailed(); });
    }
    runner->runAction(shakeThen(followUp));
}

void PopupKidsLock::onClickCloseBtn(engine::Ref* sender) {
    if (sender)
        LumoSoundManager::playEffect(kButtonSound);
    // A null sender means the back key, which closes without the button sound. A popup that is no
    // longer in the tree reports no cancel.
    if (getParent())
        onCancel();
}

void PopupKidsLock::onBackClicked() {
    onClickCloseBtn(nullptr);
}

void PopupKidsLock::closePopup() {
    LumoPopupScene::closePopup();
}

void PopupKidsLock::onCancel() {
    report(false, true);
}

void PopupKidsLock::onFailed() {
    report(false, false);
}

void PopupKidsLock::onSuccess() {
    report(true, false);
}

// The first outcome wins: closing during the success delay reports a cancel, and a later call does
// nothing. The flag is set before closing, and no member is read after it. The listener comes
// last, so it must still be alive then.
void PopupKidsLock::report(bool success, bool cancelled) {
    if (m_reported)
        return;
    m_reported = true;
    // Closing may free the popup: everything the report needs is taken first.
    PopupKidsLockResultListener* listener = m_listener;
    const std::string key = m_lockKey;
    closePopup();
    if (listener)
        listener->onPopupKidsLockResult(key, success, cancelled);
}

// The popup's own two names are tried first; others go to the base class.
engine::MenuHandler PopupKidsLock::resolveMenuSelector(engine::Node* target, engine::Node* node,
                                                       const std::string& name) {
    if (name == "onClickClose")
        return [this](engine::Ref* sender) { onClickCloseBtn(sender); };
    if (name == "onClickNum")
        return [this](engine::Ref* sender) { onClickNum(sender); };
    return LumoPopupScene::resolveMenuSelector(target, node, name);
}
