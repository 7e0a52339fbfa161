// What the hands on the phone or the desktop do this frame: touches, the primary pointer
// (first mouse button or a touch), keys and the mouse. Game code reads `Input`; the window
// and the virtual player write through `InputFeed`.
//
// "Down" and "up" are true during the frame in which the change was fed: a change fed before
// or during frame N (Time::frameCount() == N) is seen as down/up by frame N only.
#pragma once

#include "platform/math/vecmath.h"

// clang-format off
enum class KeyCode {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Tab, Backspace, LeftShift, RightShift, LeftControl, RightControl,
  UpArrow, DownArrow, LeftArrow, RightArrow, PageUp, PageDown,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};
// clang-format on

namespace Input {
int touchCount();
// Buttons: 0 primary (a touch counts), 1 secondary, 2 middle.
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
// Picture pixels, x right and y up from the lower left corner.
Vector2 mousePosition();
// Mouse movement fed during this frame, pixels (x right, y up).
Vector2 mouseDelta();
// Whether the window holds the pointer (hidden, every movement reported as mouseDelta): the
// desktop's mouse-look.
bool pointerHeld();
bool GetKey(KeyCode k);
bool GetKeyDown(KeyCode k);
bool GetKeyUp(KeyCode k);
// Releases everything (scene tests; focus loss).
void Reset();
}  // namespace Input

namespace InputFeed {
void SetTouchCount(int n);
void SetMouseButton(int button, bool down);
void SetMousePosition(Vector2 pixel);  // y up, see Input::mousePosition
void AddMouseDelta(Vector2 d);
void SetPointerHeld(bool held);
void SetKey(KeyCode k, bool down);
// A tap: the primary pointer goes down and up within this frame (GetMouseButtonDown(0) and
// GetMouseButtonUp(0) both true; GetMouseButton(0) stays false afterwards).
void Tap(Vector2 pixel);
}  // namespace InputFeed
