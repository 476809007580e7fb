// Showing a whole picture file on a sprite of a layout. Render thread only.
#pragma once

#include "engine/scene/Sprite.h"

#include <string>

namespace colouring_detail {

// The sprite shows the whole picture at its own size (through the texture cache); true on
// success. A picture that does not load leaves the sprite without a texture, so it draws
// nothing rather than what it showed before.
bool showWholePicture(engine::Sprite* sprite, const std::string& path);

} // namespace colouring_detail
