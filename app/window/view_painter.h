// Paints one picture of the game: the 3D view from the active camera (Camera::main), or two
// side by side in the stereo view, with the UI over each eye (laid out in the lens's part of
// it when the headset shows the picture) and then the desktop's own overlays over the whole.
#pragma once

#include "platform/render/gl_renderer.h"
#include "platform/ui/canvas.h"

// Colour of a picture without any usable camera.
inline constexpr Color kNoCameraColor{0.05f, 0.05f, 0.06f, 1.f};

void PaintView(GlRenderer& renderer, Viewport picture, bool stereo);

// Whether the picture is the headset's, seen through the viewer's lenses: the game's own
// camera (no developer view) with the VR display on.
bool SeenThroughLens();

// The eye of a picture that holds a pixel (x right, y down from the top of the whole picture):
// its view for the UI and the pixel in it.
struct EyeAt {
  UiView view;
  Vector2 pixel;
};
EyeAt EyeUnder(Vector2 pixel, Vector2 picture, bool stereo);
