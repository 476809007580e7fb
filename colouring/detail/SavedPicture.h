// The saved picture of the colouring game: what the child painted, framed for the photo album.
//
// On a transparent target of the border picture's size, centred: the paper at 70 %, the
// painting at 70 % (its render texture is stored upside down, so its sprite is flipped), the
// line art at 70 %, and the border at its own size on top (its transparent window shows the
// rest). The painting, the line art and the border are laid over with premultiplied alpha.
// This is GPU work and belongs on the render thread; the image read back is upright with
// premultiplied alpha, ready for LumoImageWriter. Render thread only.
#pragma once

#include "engine/image/Image.h"
#include "engine/renderer/Texture2D.h"

#include <string>

namespace colouring_detail {

struct SavedPictureParts {
    std::string paperPicture; // "game/img/canvas_draw.png"
    engine::Texture2D* painting = nullptr;
    std::string sketchPicture; // "game/img/sketch/<n>.png"
    std::string borderPicture; // "game/img/ending/ending_border.png"
};

constexpr float kSavedPictureScale = 0.7f;

// Composes the parts into `out`. False (logged) when the border does not load (it gives the
// picture its size), the painting is missing or the target cannot be made or read; a missing
// paper or line art is logged and left out.
bool composeSavedPicture(const SavedPictureParts& parts, engine::Image& out);

} // namespace colouring_detail
