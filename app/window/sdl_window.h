// The desktop window: SDL2 with an OpenGL 3.3 core context, resizable. Feeds the keyboard,
// the mouse and the window's focus into the game each frame.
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
    std::function<void(bool)> focus;         // gained (true) or lost
    std::function<void(bool)> minimised;     // minimised (true) or restored
    std::function<void(int, int)> resized;   // drawable size in pixels
    std::function<void(Vector2)> click;      // primary button went down at (x right, y down)
    std::function<void(KeyCode, bool)> key;  // every key change, after Input is fed
  };
  // Handles the pending events: feeds Input/InputFeed and calls the handlers.
  void PollEvents(const Handlers& h);
  bool closeRequested() const { return closeRequested_; }
  void Swap();
  void MakeCurrent();
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool closeRequested_ = false;
  int width_, height_;
};

// The game's key for an SDL scancode (KeyCode::None for keys the game does not know).
KeyCode KeyFromScancode(int scancode);
