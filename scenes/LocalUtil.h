// LocalUtil: the helpers every screen uses to open popups over a dimmed backdrop, show short
// notices (toasts, shown by the host), show the waiting overlay (PopupLoading) and move to the
// next screen. The helpers never make scenes: callers pass the new scene or the popup node.
//
// Popups: showPopup switches off every touch receiver below the parent, hangs the popup in a
// holder on a black backdrop (z-order 500, tagged "#touchable#" so the scene's hit-testing
// stops there), fades the backdrop to 128 in 0.1 s and then plays the entry animation. The
// open popups form one process-wide stack, oldest first; hidePopup closes the newest popup of
// the running scene and switches its receivers back on. Items whose parent is no longer the
// running scene stay until a hidePopup discards them.
//
// Ownership: a popup item retains its parent, its backdrop and the receivers it switched off,
// so a stale item (its scene replaced) never points at freed nodes and a new scene that
// happens to reuse the old one's address is never mistaken for it. The loading record retains
// its scene and its PopupLoading the same way. discardAllPopups() empties both records
// without touching any node (tests, shutdown).
//
// Render thread only; no locks.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Node.h"

#include <json/value.h>

#include <string>
#include <vector>

namespace engine {
class LayerColor;
class Scene;
} // namespace engine

class PopupLoading;

namespace LocalUtil {

// How a popup enters.
enum PopupAnimation {
    PopupAnimationScale = 0,   // the holder grows from scale 0 to 1 in 0.3 s, back-out ease
    PopupAnimationFade = 1,    // the popup fades from 0 to 255 in 0.3 s (opacity nodes only)
    PopupAnimationSlideUp = 2, // the holder rises one parent height in 0.3 s, back-out ease
};

constexpr int kPopupZOrder = 500;
constexpr uint8_t kBackdropOpacity = 128;

// One open popup.
struct PopupItem {
    engine::RefPtr<engine::Node> parent;   // the node the popup was opened over
    engine::RefPtr<engine::Node> backdrop; // the dimming layer; the popup hangs below it
    engine::RefVector<engine::Node> disabledTouchables; // receivers switched off, in order
};

// The loading popup's record: the scene it is shown for and the PopupLoading itself.
struct LoadingItem {
    engine::RefPtr<engine::Scene> parent;
    engine::RefPtr<PopupLoading> popup;
};

// The popup stack (oldest first) and the loading record.
std::vector<PopupItem>& popupStack();
const LoadingItem& loadingItem();

// --- popups ----------------------------------------------------------------------------------
// Opens `popup` over `parent` (see above). `centre` places the popup at the middle of the
// backdrop first. A null parent or popup is logged and ignored.
void showPopup(engine::Node* parent, engine::Node* popup, bool centre, PopupAnimation animation);
void showPopup(engine::Node* parent, engine::Node* popup, bool centre);
// Over the running scene.
void showPopup(engine::Node* popup, bool centre);
// Discards stale items, then closes the newest popup of the running scene: true when one was
// closed.
bool hidePopup();
// The stack is not empty (whatever scene its items belong to).
bool isShowingPopup();
// Empties the popup stack and the loading record without touching any node.
void discardAllPopups();

// --- toasts ----------------------------------------------------------------------------------
// Sends the host message "toast" with `text`; the host decides placement and duration, so the
// scene and the seconds are not used.
void showToast(engine::Scene* scene, const std::string& text, float seconds);
// The same for the running scene (the incoming one during a transition).
void showToast(const std::string& text, float seconds);

// --- the loading popup -----------------------------------------------------------------------
// One loading popup per scene: nothing when the running scene already has it.
void showLoading();
// Closes it when it belongs to the running scene; otherwise nothing (the record stays).
void hideLoading();

// --- scene changes ---------------------------------------------------------------------------
// Switches the outgoing LumoScene's touch and keys off, then replaces the running scene.
// A null scene is logged and ignored.
void replaceScene(engine::Scene* scene);
// The same through a cross-fade of `seconds` (without one when the transition cannot be
// made).
void replaceSceneByDefaultTransition(float seconds, engine::Scene* scene);

// --- files -----------------------------------------------------------------------------------
// Reads the resource `path` (search order of the file utilities) and parses exactly its bytes
// into `value`, comments dropped. False for a missing, empty or unreadable file (value
// untouched) and for malformed JSON. Logs nothing.
bool parseJson(const std::string& path, Json::Value& value);

} // namespace LocalUtil
