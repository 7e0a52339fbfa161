/*
 * Opens an SDL window with a GL context and turns SDL's events into game input and handler calls.
 * PollEvents drains the queue; key and button events first pass KeepsKey and KeepsClick, which
 * hold back those the window uses for itself to take or release the pointer. The flag held_ ties
 * this together: it decides where mouse events point, whether Esc belongs to the window and
 * whether a click can take the pointer. A press that was held back leaves a swallow flag, so that
 * its release is held back too.
 */
#include "app/window/sdl_window.h"

#include <SDL2/SDL.h>

#include <stdexcept>

struct SdlWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

// Letters, the digits 1 to 9 and the function keys are mapped by their distance from the first of
// the run, so KeyCode must keep these runs unbroken and in SDL's order: SDL_SCANCODE_C is 2 past A
// and gives KeyCode::A + 2. Scancodes name the place of a key, not its letter in the user's
// layout.
KeyCode KeyFromScancode(int sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    // SDL places 0 after 9, so it is not part of the run that starts at 1.
    case SDL_SCANCODE_0:
      return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE:
      return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
      return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
      return KeyCode::Escape;
    case SDL_SCANCODE_TAB:
      return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return KeyCode::Backspace;
    case SDL_SCANCODE_LSHIFT:
      return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
      return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return KeyCode::RightControl;
    case SDL_SCANCODE_UP:
      return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
      return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
      return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return KeyCode::RightArrow;
    case SDL_SCANCODE_PAGEUP:
      return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return KeyCode::PageDown;
    default:
      return KeyCode::None;
  }
}

// Each failing step undoes the earlier ones by hand before it throws, because the destructor does
// not run for an object whose constructor throws.
SdlWindow::SdlWindow(const std::string& title, int width, int height)
    : impl_(std::make_unique<Impl>()), width_(width), height_(height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("no display: ") + SDL_GetError());
  // The attributes apply to windows and contexts made after they are set, so they come before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  impl_->window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!impl_->window) {
    // The message is copied before the clean-up, whose SDL calls could replace it.
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot open a window: " + why);
  }
  impl_->context = SDL_GL_CreateContext(impl_->window);
  if (!impl_->context) {
    std::string why = SDL_GetError();
    SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("no OpenGL 3.3 core context: " + why);
  }
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  SDL_GL_SetSwapInterval(1);
  // The size asked for is only a wish; from here on width_ and height_ hold the drawable's real
  // pixels.
  SDL_GL_GetDrawableSize(impl_->window, &width_, &height_);
}

SdlWindow::~SdlWindow() {
  // The context goes before the window it was made for, and the video subsystem last.
  SDL_GL_DeleteContext(impl_->context);
  SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::MakeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->context); }

void SdlWindow::Swap() { SDL_GL_SwapWindow(impl_->window); }

void SdlWindow::HoldPointer(bool hold) {
  // Calls that change nothing end here, so callers such as the focus-lost event need not check the
  // state first.
  if (hold == held_) return;
  held_ = hold;
  // Without relative mode (no pointer grab on this display) the movements still come as deltas.
  SDL_SetRelativeMouseMode(hold ? SDL_TRUE : SDL_FALSE);
  InputFeed::SetPointerHeld(hold);
}

// Where a mouse event points: the middle of the picture while the pointer is held.
static Vector2 PointerAt(bool held, int x, int y, int width, int height) {
  if (held) return {width * 0.5f, height * 0.5f};
  return {static_cast<float>(x), static_cast<float>(y)};
}

// The Esc that lets a held pointer go is the window's, not the game's.
bool SdlWindow::KeepsKey(int scancode, bool down) {
  if (scancode != SDL_SCANCODE_ESCAPE) return false;
  // Esc is kept only when it goes down while the pointer is held. With a free pointer both its
  // press and its release reach the game.
  if (down && held_) {
    HoldPointer(false);
    swallowEscapeUp_ = true;
    return true;
  }
  // The release belongs to the press kept above; by now held_ is already false, so the flag has to
  // remember it. Without it the game would get a key-up with no key-down.
  if (!down && swallowEscapeUp_) {
    swallowEscapeUp_ = false;
    return true;
  }
  return false;
}

// The primary button: a click on the UI presses it; one that presses nothing while the pointer
// is free takes the pointer. Returns true for a click the game does not see.
bool SdlWindow::KeepsClick(const Handlers& h, Vector2 at, bool down) {
  // A release shares the fate of its press: kept if that click took the pointer, passed on
  // otherwise. The flag is cleared either way, so it counts for one release.
  if (!down) {
    const bool kept = swallowClickUp_;
    swallowClickUp_ = false;
    return kept;
  }
  // The UI is asked first, also while the pointer is held, when `at` is the middle of the picture.
  // If something was pressed or the pointer is already held, the click goes on to the game as a
  // mouse button.
  const bool pressed = h.click && h.click(at);
  if (pressed || held_) return false;
  HoldPointer(true);
  swallowClickUp_ = true;
  return true;
}

void SdlWindow::PollEvents(const Handlers& h) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closeRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (h.focus) h.focus(true);
            break;
          // Releases of keys still down may go to another window from now on, so all input is
          // reset rather than leaving them stuck. The pointer is let go as well, so that the user
          // can work elsewhere.
          case SDL_WINDOWEVENT_FOCUS_LOST:
            HoldPointer(false);
            Input::Reset();
            if (h.focus) h.focus(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            if (h.minimised) h.minimised(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
            if (h.minimised) h.minimised(false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            SDL_GL_GetDrawableSize(impl_->window, &width_, &height_);
            if (h.resized) h.resized(width_, height_);
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Auto-repeats are dropped first, so a key held down counts as one press, and KeepsKey
        // does not see them either.
        if (e.key.repeat || KeepsKey(e.key.keysym.scancode, e.type == SDL_KEYDOWN)) break;
        KeyCode k = KeyFromScancode(e.key.keysym.scancode);
        if (k == KeyCode::None) break;
        InputFeed::SetKey(k, e.type == SDL_KEYDOWN);
        if (h.key) h.key(k, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_MOUSEMOTION: {
        Vector2 at = PointerAt(held_, e.motion.x, e.motion.y, width_, height_);
        // SDL counts y downwards and the game's input upwards, so the position is flipped and the
        // vertical movement negated: in a picture 720 high, y 100 becomes 620. While the pointer
        // is held the position stays in the middle and just the delta tells of movement.
        InputFeed::SetMousePosition({at.x, height_ - at.y});
        InputFeed::AddMouseDelta(
            {static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)});
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // The game numbers the buttons 0 left, 1 right and 2 middle; others become -1 and are
        // ignored.
        int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                : e.button.button == SDL_BUTTON_RIGHT  ? 1
                : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                       : -1;
        if (b < 0) break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        Vector2 at = PointerAt(held_, e.button.x, e.button.y, width_, height_);
        // The click handler gets `at` with y still pointing down; the flip is done below, for
        // InputFeed alone.
        if (b == 0 && KeepsClick(h, at, down)) break;
        InputFeed::SetMousePosition({at.x, height_ - at.y});
        InputFeed::SetMouseButton(b, down);
        break;
      }
      default:
        break;
    }
  }
}
