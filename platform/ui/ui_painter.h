// Draws every enabled canvas over the picture: images, slider bars, toggle check marks and
// texts, in the order of ui_tree.h.
#pragma once

#include <vector>

#include "platform/render/gl_renderer.h"

class Text;

// `vp` is the picture (one eye's half in the stereo view). Needs the renderer's context.
void PaintUi(GlRenderer& renderer, Viewport vp);

// Where each text PaintUi would draw lies, in the picture's pixels (x right, y up from the
// lower left), in drawing order; no context needed (tests compare them for overlaps).
struct UiTextBox {
  const Text* text;
  Rect rect;
};
std::vector<UiTextBox> LayOutUiTexts(Viewport vp);
