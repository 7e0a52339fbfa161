// Clicks on the UI: from the mouse (picture pixels) and from player scripts (`press NAME`).
#pragma once

#include <string_view>

#include "platform/math/vecmath.h"
#include "platform/ui/canvas.h"

class Selectable;

namespace UiInput {
// Presses the Button or Toggle on the first active object with that name (or on the first
// active and enabled one in its children). Returns whether something was clicked: false
// when no such object, no pressable element, or it is not interactable.
bool Press(std::string_view objectName);
// A click at picture pixel (x right, y down from the top) in a picture of that size: the
// topmost pressable element whose rectangle holds the point is pressed. Returns whether
// something was clicked.
bool ClickAt(Vector2 pixel, Vector2 pictureSize);
// The element ClickAt would press, without pressing it (hover, tests).
Selectable* HitTest(Vector2 pixel, Vector2 pictureSize);
// The same for a picture of eyes: `eyePixel` in the eye's picture under the pointer and
// `windowPixel` in the whole window; the Window canvases (drawn over the eyes) come first.
Selectable* HitTest(Vector2 eyePixel, const UiView& eye, Vector2 windowPixel, const UiView& window);
}  // namespace UiInput
