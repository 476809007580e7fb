// Procedural pictures for the demo samples, so the gallery needs no resource files.
#pragma once

#include "engine/base/Types.h"
#include "engine/renderer/Texture2D.h"

namespace engine::demo {

// A filled disc of `color` with a soft one-pixel edge on transparent ground.
Texture2D* makeDiscTexture(int size, Color4B color);
// A five-petalled flower of `color` on transparent ground.
Texture2D* makeFlowerTexture(int size, Color4B color);

} // namespace engine::demo
