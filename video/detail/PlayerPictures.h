// The pictures of the player's countdown and lock button, and how a sprite is made to show
// one. Render thread only.
#pragma once

#include <string>

namespace engine {
class Sprite;
}

namespace playerpictures {

constexpr const char* kCount3 = "video/img/count_3.png";
constexpr const char* kCount2 = "video/img/count_2.png";
constexpr const char* kCount1 = "video/img/count_1.png";
constexpr const char* kLockNormal = "video/img/lock_icon_normal.png";
constexpr const char* kUnlockNormal = "video/img/unlock_icon_normal.png";
constexpr const char* kLockSelected = "video/img/lock_icon_selected.png";
constexpr const char* kUnlockSelected = "video/img/unlock_icon_selected.png";

// The lock button's picture: locked or not, held or released.
const char* lockPicture(bool locked, bool held);

// Shows the whole picture `file` on the sprite (its content size becomes the picture's). A
// file that cannot be read leaves the sprite as it was; false then (logged).
bool showPicture(engine::Sprite* sprite, const std::string& file);

} // namespace playerpictures
