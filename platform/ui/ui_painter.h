// Draws every enabled canvas over the picture: images, slider bars, toggle check marks and
// texts, in the order of ui_tree.h.
#pragma once

#include "platform/render/gl_renderer.h"

// `vp` is the picture (one eye's half in the stereo view). Needs the renderer's context.
void PaintUi(GlRenderer& renderer, Viewport vp);
