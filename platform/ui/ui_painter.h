// Draws every enabled canvas over the picture: images, slider bars, toggle check marks and
// texts, in the order of ui_tree.h.
#pragma once

#include <vector>

#include "platform/render/gl_renderer.h"

// Draws the canvases of one pass (canvas.h): `vp` is one eye's picture (its half in the
// stereo view, the whole window in the mono view), `throughLens` whether a viewer's lens
// shows it; with `windowPass` the whole window, for the Window canvases. Needs the
// renderer's context.
void PaintUi(GlRenderer& renderer, Viewport vp, bool throughLens = false, bool windowPass = false);

class Text;

// Where each text of the eye pass PaintUi would draw lies, in the picture's pixels (x right,
// y up from the lower left), in drawing order; no context needed (tests compare them for
// overlaps).
struct UiTextBox {
  const Text* text;
  Rect rect;
};
std::vector<UiTextBox> LayOutUiTexts(Viewport vp, bool throughLens = false);
