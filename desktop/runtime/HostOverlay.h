// HostOverlay: the host's own dialogs and toasts, drawn over the scene in a plain style.
//
// A dialog is a dimmed backdrop with a white panel: title, message and a row of buttons. While
// one is shown it takes every touch first (highest touch priority, swallowing), so nothing
// reaches the scene below; a finger lifted on a button records that button as the answer,
// which the Java loop takes with takeAnswer() and gives to the dialog queue. A toast is a dark
// strip with a white text near the bottom; it shows for its time, then fades out in
// kToastFadeSeconds. Toasts queue and show one at a time.
//
// Everything is in design points and drawn by draw(), after the scene, with the renderer's 2D
// projection. Time comes from engine::Clock, so toasts fade in virtual time too. One instance
// per run, owned by the runtime. Render thread only.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/input/TouchDispatcher.h"

#include <deque>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace desktop {

class HostOverlay final : public engine::TargetedTouchDelegate {
public:
    static constexpr double kToastFadeSeconds = 0.5;

    HostOverlay();
    ~HostOverlay() override;
    HostOverlay(const HostOverlay&) = delete;
    HostOverlay& operator=(const HostOverlay&) = delete;

    // Shows a dialog, replacing the one on show.
    void showDialog(int sequence, const std::string& title, const std::string& message,
                    const std::vector<std::string>& buttons);
    void hideDialog();
    bool hasDialog() const { return m_sequence >= 0; }
    int dialogSequence() const { return m_sequence; }
    // The centre of button `index` of the dialog on show, in design points.
    bool buttonCentre(int index, engine::Vec2& centre) const;
    // A button pressed by touch since the last call: true with its dialog and index.
    bool takeAnswer(int& sequence, int& button);

    void showToast(const std::string& text, double seconds);
    // The toast on show ("" when none) and how many wait after it.
    std::string currentToast() const;

    void draw();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

private:
    struct Toast {
        std::string text;
        double seconds;
    };

    void buildDialog(const std::string& title, const std::string& message,
                     const std::vector<std::string>& buttons);
    void updateToast();
    int buttonAt(const engine::Vec2& point) const;

    int m_sequence = -1;
    engine::RefPtr<engine::Node> m_dialog;
    std::vector<engine::Rect> m_buttonRects;
    int m_pressed = -1;
    bool m_hasAnswer = false;
    int m_answerSequence = -1;
    int m_answerButton = -1;

    std::deque<Toast> m_toasts;
    engine::RefPtr<engine::Node> m_toastNode;
    double m_toastStart = 0;
};

} // namespace desktop
