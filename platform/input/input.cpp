/*
 * Keeps the input state in one static State that InputFeed writes and Input reads. Presses and
 * releases are stamped with the frame number, and the down and up queries compare that stamp with
 * the current frame, so nothing has to be cleared when a frame ends.
 */
#include "platform/input/input.h"

#include <array>

#include "platform/engine/engine.h"

namespace {
// Zero would not do here: Frame() returns 0 without an engine, and untouched switches would read
// as just pressed.
constexpr int kNoFrame = -1000;

struct Switch {
  bool held = false;
  int downFrame = kNoFrame;
  int upFrame = kNoFrame;
};

struct State {
  std::array<Switch, static_cast<size_t>(KeyCode::Count)> keys{};
  std::array<Switch, 3> buttons{};
  int touches = 0;
  Vector2 mouse{0.f};
  Vector2 delta{0.f};
  int deltaFrame = kNoFrame;
  bool pointerHeld = false;
};

State& S() {
  static State s;
  return s;
}

int Frame() { return Engine::HasCurrent() ? Engine::Current().frameCount() : 0; }

void Set(Switch& sw, bool down) {
  // Feeding the same state again keeps the old stamp, so a repeated key-down is not a new press.
  if (sw.held == down) return;
  sw.held = down;
  (down ? sw.downFrame : sw.upFrame) = Frame();
}

const Switch* Button(int b) {
  return (b >= 0 && b < 3) ? &S().buttons[static_cast<size_t>(b)] : nullptr;
}
const Switch* Key(KeyCode k) {
  auto i = static_cast<size_t>(k);
  // A negative value becomes a huge index in the cast, so this one test covers both ends.
  return i < S().keys.size() ? &S().keys[i] : nullptr;
}
}  // namespace

namespace Input {
int touchCount() { return S().touches; }
bool GetMouseButton(int b) { return Button(b) && Button(b)->held; }
bool GetMouseButtonDown(int b) { return Button(b) && Button(b)->downFrame == Frame(); }
bool GetMouseButtonUp(int b) { return Button(b) && Button(b)->upFrame == Frame(); }
Vector2 mousePosition() { return S().mouse; }
Vector2 mouseDelta() { return S().deltaFrame == Frame() ? S().delta : Vector2(0.f); }
bool pointerHeld() { return S().pointerHeld; }
bool GetKey(KeyCode k) { return Key(k) && Key(k)->held; }
bool GetKeyDown(KeyCode k) { return Key(k) && Key(k)->downFrame == Frame(); }
bool GetKeyUp(KeyCode k) { return Key(k) && Key(k)->upFrame == Frame(); }
void Reset() { S() = State{}; }
}  // namespace Input

namespace InputFeed {
void SetTouchCount(int n) { S().touches = n < 0 ? 0 : n; }
void SetMouseButton(int b, bool down) {
  if (b >= 0 && b < 3) Set(S().buttons[static_cast<size_t>(b)], down);
}
void SetMousePosition(Vector2 p) { S().mouse = p; }
void AddMouseDelta(Vector2 d) {
  // The first movement in a new frame drops the old sum; (2, 0) and (3, 1) fed in one frame add up
  // to (5, 1).
  if (S().deltaFrame != Frame()) {
    S().delta = Vector2(0.f);
    S().deltaFrame = Frame();
  }
  S().delta += d;
}
void SetPointerHeld(bool held) { S().pointerHeld = held; }
void SetKey(KeyCode k, bool down) {
  auto i = static_cast<size_t>(k);
  if (i < S().keys.size()) Set(S().keys[i], down);
}
void Tap(Vector2 p) {
  S().mouse = p;
  Switch& b = S().buttons[0];
  b.held = false;
  // Stamped directly because Set would ignore the press if the button were already held.
  b.downFrame = b.upFrame = Frame();
}
}  // namespace InputFeed
