// The engine's sprite path against SDL2's GLES2 renderer on the same work: 10,000 sprites from
// one 512 × 512 atlas, positions, sub-rectangles and tints from one seeded sequence, alpha
// blending on, a 1366 × 768 target, glFinish included. Prints
//   render.sprites_vs_sdl2_small   8 × 8 sprites (building and submitting the batch is the cost)
//   render.sprites_vs_sdl2         32 × 32 sprites (filling pixels is the cost)
// as the engine's frame (Sprite nodes drawn by the director) ÷ SDL_RenderCopyEx's frame, best
// of several alternating runs each, after checking once that both frames show the same sprites.
#pragma once

namespace engine {
class GLSurface;
}

// `engineSurface` is the headless surface the engine draws into; the function makes it
// current again before it returns. False when SDL cannot give a GLES2 renderer or the two
// frames differ.
bool spritesVsSdl2(engine::GLSurface& engineSurface, int width, int height);
