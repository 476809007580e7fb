/*
 * Draws dialogs and toasts from two small node trees kept outside the running scene, and turns a
 * tap on a dialog button into one stored answer. A dialog's tree and its button rectangles are
 * built together when it is shown, and the touch methods test against those rectangles, not
 * against the nodes. A matching release stores the answer and then closes the dialog, so the
 * answer can be taken after the dialog is gone. A toast is only queued when requested; its nodes
 * are built, timed, faded and dropped by updateToast, which runs from draw, so toasts make
 * progress only while draw is being called.
 */
#include "desktop/runtime/HostOverlay.h"

#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <climits>

namespace desktop {

namespace {

constexpr float kPanelWidth = 640;
constexpr float kButtonHeight = 72;
constexpr float kPadding = 28;
constexpr const char* kFont = "DejaVuSans";
constexpr const char* kBoldFont = "DejaVuSans-Bold";

engine::LayerColor* box(const engine::Color4B& color, float x, float y, float width, float height) {
    engine::LayerColor* layer = engine::LayerColor::create(color, width, height);
    layer->setPosition(x, y);
    return layer;
}

// The text is centred on its own position, so callers place it by its middle. They read its height
// back from the content size to lay out what comes below.
engine::Label* text(const std::string& value, const char* font, float size, float width,
                    const engine::Color3B& color) {
    engine::Label* label = engine::Label::create(value, font, size, engine::Size(width, 0),
                                                 engine::TextHAlignment::Center);
    label->setColor(color);
    label->setAnchorPoint({0.5f, 0.5f});
    return label;
}

} // namespace

HostOverlay::HostOverlay() {
    // Registered for the overlay's whole life, not for each dialog; onTouchBegan refuses touches
    // while no dialog is up, which leaves them to the scene. The destructor must undo this, as the
    // delegate is this very object.
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, INT_MIN, true);
}

HostOverlay::~HostOverlay() {
    engine::TouchDispatcher::getInstance().removeDelegate(this);
}

// The sequence must not be negative, because hasDialog takes a negative one as no dialog.
// Resetting the pressed button means a finger that went down on a replaced dialog cannot answer
// the new one. An answer not yet taken is kept.
void HostOverlay::showDialog(int sequence, const std::string& title, const std::string& message,
                             const std::vector<std::string>& buttons) {
    m_sequence = sequence;
    m_pressed = -1;
    buildDialog(title, message, buttons);
}

// Leaves the stored answer alone, since onTouchEnded calls this right after recording one.
void HostOverlay::hideDialog() {
    m_sequence = -1;
    m_pressed = -1;
    m_dialog = nullptr;
    m_buttonRects.clear();
}

void HostOverlay::buildDialog(const std::string& title, const std::string& message,
                              const std::vector<std::string>& buttons) {
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    // Texts and the button row share this width: 640 - 2 * 28 = 584.
    const float inner = kPanelWidth - 2 * kPadding;

    engine::Label* titleLabel = text(title, kBoldFont, 34, inner, {30, 30, 40});
    engine::Label* messageLabel = text(message, kFont, 26, inner, {60, 60, 70});
    // An empty text counts as height 0 whatever its label measures, and is then left out of the
    // panel below.
    const float titleHeight = title.empty() ? 0 : titleLabel->getContentSize().height;
    const float messageHeight = message.empty() ? 0 : messageLabel->getContentSize().height;
    // With a title 40 high, a message 60 high and some buttons this is 28 + 40 + 16 + 60 + 28 + 72
    // + 28 = 272; without buttons it is 172.
    const float panelHeight = kPadding + titleHeight + (titleHeight > 0 ? 16 : 0) + messageHeight +
                              kPadding + (buttons.empty() ? 0 : kButtonHeight + kPadding);
    const float panelX = origin.x + (visible.width - kPanelWidth) / 2;
    const float panelY = origin.y + (visible.height - panelHeight) / 2;

    engine::RefPtr<engine::Node> root = engine::Node::create();
    root->addChild(box({0, 0, 0, 150}, origin.x, origin.y, visible.width, visible.height));
    root->addChild(box({250, 250, 252, 255}, panelX, panelY, kPanelWidth, panelHeight));
    // The upper edge of the free space; y grows upwards, so it falls as texts are placed.
    float top = panelY + panelHeight - kPadding;
    if (titleHeight > 0) {
        titleLabel->setPosition(panelX + kPanelWidth / 2, top - titleHeight / 2);
        root->addChild(titleLabel);
        top -= titleHeight + 16;
    }
    if (messageHeight > 0) {
        messageLabel->setPosition(panelX + kPanelWidth / 2, top - messageHeight / 2);
        root->addChild(messageLabel);
    }
    m_buttonRects.clear();
    if (!buttons.empty()) {
        const float gap = 16;
        const float count = static_cast<float>(buttons.size());
        // Two buttons get (584 - 16) / 2 = 284 each. The second starts 28 + 300 = 328 from the
        // panel's left edge and ends at 612, which leaves the same padding of 28 on the right.
        const float width = (inner - gap * (count - 1)) / count;
        for (size_t i = 0; i < buttons.size(); ++i) {
            const engine::Rect rect(panelX + kPadding + static_cast<float>(i) * (width + gap),
                                    panelY + kPadding, width, kButtonHeight);
            // The position in this list is the button index that answers and buttonCentre use.
            m_buttonRects.push_back(rect);
            root->addChild(
                box({40, 110, 220, 255}, rect.origin.x, rect.origin.y, width, kButtonHeight));
            engine::Label* label = text(buttons[i], kBoldFont, 28, width - 12, {255, 255, 255});
            label->setPosition(rect.getMidX(), rect.getMidY());
            root->addChild(label);
        }
    }
    m_dialog = root;
}

// On false the caller's centre is left unchanged.
bool HostOverlay::buttonCentre(int index, engine::Vec2& centre) const {
    if (!hasDialog() || index < 0 || index >= static_cast<int>(m_buttonRects.size()))
        return false;
    centre = {m_buttonRects[static_cast<size_t>(index)].getMidX(),
              m_buttonRects[static_cast<size_t>(index)].getMidY()};
    return true;
}

// Each answer is handed out once. There is a single slot, so a second dialog answered before this
// call replaces the first answer.
bool HostOverlay::takeAnswer(int& sequence, int& button) {
    if (!m_hasAnswer)
        return false;
    m_hasAnswer = false;
    sequence = m_answerSequence;
    button = m_answerButton;
    return true;
}

int HostOverlay::buttonAt(const engine::Vec2& point) const {
    for (size_t i = 0; i < m_buttonRects.size(); ++i)
        if (m_buttonRects[i].containsPoint(point))
            return static_cast<int>(i);
    return -1;
}

bool HostOverlay::onTouchBegan(engine::Touch* touch) {
    if (!hasDialog())
        return false;
    // A touch beside the buttons gives -1, which onTouchEnded ignores.
    m_pressed = buttonAt(touch->getLocation());
    return true; // the dialog is modal: the scene below gets nothing
}

void HostOverlay::onTouchEnded(engine::Touch* touch) {
    if (!hasDialog() || m_pressed < 0)
        return;
    // Press and release must hit the same button: going down on button 0 and lifting on button 1
    // answers nothing and leaves the dialog up.
    if (buttonAt(touch->getLocation()) == m_pressed) {
        m_hasAnswer = true;
        // Copied before hideDialog, which resets both the sequence and the pressed button.
        m_answerSequence = m_sequence;
        m_answerButton = m_pressed;
        hideDialog();
    }
    m_pressed = -1;
}

void HostOverlay::showToast(const std::string& value, double seconds) {
    // A zero or negative time becomes 2 seconds.
    m_toasts.push_back({value, seconds > 0 ? seconds : 2.0});
    if (m_toasts.size() == 1)
        m_toastNode = nullptr; // built when drawn
}

std::string HostOverlay::currentToast() const {
    return m_toasts.empty() ? std::string() : m_toasts.front().text;
}

// Loops so that when one toast runs out the next is built in the same frame. A newly built toast
// has age 0 and ends the loop.
void HostOverlay::updateToast() {
    const double now = engine::Clock::current().frameTime();
    while (!m_toasts.empty()) {
        if (!m_toastNode) {
            engine::Director* director = engine::Director::getInstance();
            const engine::Vec2 origin = director->getVisibleOrigin();
            const engine::Size visible = director->getVisibleSize();
            // As wide as its text, wrapped beyond 60% of the screen.
            const float widest = visible.width * 0.6f;
            // Measured first without a width limit; only a text that is too wide is made again
            // with wrapping. On a screen 1366 wide the limit is 819.6.
            engine::Label* label = engine::Label::create(m_toasts.front().text, kFont, 26);
            if (label->getContentSize().width > widest)
                label = text(m_toasts.front().text, kFont, 26, widest, {255, 255, 255});
            label->setColor({255, 255, 255});
            label->setAnchorPoint({0.5f, 0.5f});
            const engine::Size size = label->getContentSize();
            const float width = size.width + 2 * kPadding, height = size.height + kPadding;
            const float x = origin.x + (visible.width - width) / 2, y = origin.y + 60;
            engine::RefPtr<engine::Node> root = engine::Node::create();
            engine::LayerColor* strip = box({20, 20, 28, 220}, x, y, width, height);
            // Lets the label fade together with the strip, as only the strip's opacity is changed
            // below.
            strip->setCascadeOpacityEnabled(true);
            label->setPosition(width / 2, height / 2);
            strip->addChild(label);
            root->addChild(strip);
            m_toastNode = root;
            // Time counts from the first drawing, not from the request, so waiting in the queue
            // takes nothing off a toast's time.
            m_toastStart = now;
        }
        const double age = now - m_toastStart;
        const Toast& toast = m_toasts.front();
        if (age < toast.seconds + kToastFadeSeconds) {
            // A 2 second toast at age 2.25 gets 1 - 0.25 / 0.5 = 0.5, so an opacity of 110 out of
            // the strip's full 220.
            const double fade =
                age <= toast.seconds ? 1.0 : 1.0 - (age - toast.seconds) / kToastFadeSeconds;
            // Relies on the strip being the root's first child, as built above.
            auto* strip = static_cast<engine::NodeRGBA*>(m_toastNode->getChildren().front());
            strip->setOpacity(static_cast<uint8_t>(std::clamp(fade, 0.0, 1.0) * 220));
            return;
        }
        m_toasts.pop_front();
        m_toastNode = nullptr;
    }
}

// The toast is updated first because that may build or drop its node. Projection and matrix are
// set afresh, so the trees do not depend on what the scene's drawing left behind. The dialog is
// visited last and so covers a toast.
void HostOverlay::draw() {
    updateToast();
    if (!m_dialog && !m_toastNode)
        return;
    engine::Renderer& renderer = engine::Renderer::getInstance();
    engine::Director::getInstance()->setProjection2D();
    renderer.loadMatrix(engine::AffineTransform::identity());
    if (m_toastNode)
        m_toastNode->visit();
    if (m_dialog)
        m_dialog->visit();
    renderer.flush();
}

} // namespace desktop
