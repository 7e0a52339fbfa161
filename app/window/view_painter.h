// Paints one picture of the game: the 3D view from the active camera (Camera::main), or two
// side by side in the stereo view, with the UI over each.
#pragma once

#include "platform/render/gl_renderer.h"

// Colour of a picture without any usable camera.
inline constexpr Color kNoCameraColor{0.05f, 0.05f, 0.06f, 1.f};

void PaintView(GlRenderer& renderer, Viewport picture, bool stereo);
