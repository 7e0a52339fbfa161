// The desktop window: SDL2 with an OpenGL 3.3 core context, resizable. Feeds the keyboard,
// the mouse and the window's focus into the game each frame.
//
// The window can hold the pointer (mouse-look): hidden, every movement reported as a delta,
// clicks at the middle of the picture. A click that presses no UI element holds it (that
// click is not fed to the game); Esc lets it go (that Esc is not fed to the game), as
// does losing the focus.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/input/input.h"
#include "platform/math/vecmath.h"

class SdlWindow {
 public:
  // Opens the window and makes its context current; throws std::runtime_error when SDL has
  // no display or no GL 3.3 core context.
  SdlWindow(const std::string& title, int width, int height);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  struct Handlers {
    std::function<void(bool)> focus;        // gained (true) or lost
    std::function<void(bool)> minimised;    // minimised (true) or restored
    std::function<void(int, int)> resized;  // drawable size in pixels
    // The primary button went down at (x right, y down); returns whether the click pressed
    // something. A click that presses nothing while the pointer is free holds the pointer
    // and goes no further.
    std::function<bool(Vector2)> click;
    std::function<void(KeyCode, bool)> key;  // every key change, after Input is fed
  };
  // Handles the pending events: feeds Input/InputFeed and calls the handlers.
  void PollEvents(const Handlers& h);
  bool closeRequested() const { return closeRequested_; }
  void HoldPointer(bool hold);
  bool pointerHeld() const { return held_; }
  void Swap();
  void MakeCurrent();
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  struct Impl;
  bool KeepsKey(int scancode, bool down);
  bool KeepsClick(const Handlers& h, Vector2 at, bool down);
  std::unique_ptr<Impl> impl_;
  bool closeRequested_ = false;
  bool held_ = false;
  bool swallowEscapeUp_ = false;  // the Esc that let the pointer go
  bool swallowClickUp_ = false;   // the click that took it
  int width_, height_;
};

// The game's key for an SDL scancode (KeyCode::None for keys the game does not know).
KeyCode KeyFromScancode(int scancode);
