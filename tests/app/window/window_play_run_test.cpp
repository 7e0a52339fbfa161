// The real window played by synthetic input: the game's main loop in this process, with an
// SDL2 window on a virtual X server (xvfb-run), free play on real physics, and SDL events pushed
// between frames as a person's mouse and keys would make them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/cli.h"
#include "app/runner.h"
#include "app/window/keyboard_player.h"
#include "app/window/keys_help.h"
#include "app/window/kick_charge_bar.h"
#include "app/window/sdl_window.h"
#include "app/window/view_painter.h"
#include "platform/engine/application.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tree.h"
#include "platform/vr/vr_runtime.h"
#include "tests/support/png_picture.h"
#include "tests/support/run_binary.h"

namespace {
constexpr const char* kUnderXvfb = "VRF_WINDOW_PLAY_UNDER_XVFB";

void PushKey(SDL_Scancode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = key;
  e.key.keysym.sym = SDL_GetKeyFromScancode(key);
  e.key.windowID = SDL_GetWindowID(SDL_GetKeyboardFocus());
  SDL_PushEvent(&e);
}

void PushTap(SDL_Scancode key) {
  PushKey(key, true);
  PushKey(key, false);
}

void PushClick(int x, int y) {
  for (bool down : {true, false}) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
}

void PushMouseMove(int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 640;
  e.motion.y = 360;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  SDL_PushEvent(&e);
}

// The head's yaw in the scene, degrees about +y (from +z towards +x).
float HeadYaw() {
  Vector3 f = VrRuntime::HeadRotation() * Vector3{0, 0, 1};
  return std::atan2(f.x, f.z) * 57.29578f;
}

float Turned(float from, float to) {
  float d = to - from;
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  return d;
}

// One thing the person does at a simulated time (seconds): it happens in the first frame at or
// after that time, so a slow machine only makes the frames longer.
struct Cue {
  double at;
  std::function<void()> act;
};

// What the test saw during the run.
struct Seen {
  float yawBefore = 0, yawTurned = 0, yawBack = 0;
  bool heldAfterClick = false, heldAfterFirstEscape = true;
  bool helpShown = false, helpHiddenAgain = false;
  bool chargeShown = false;
  int taps = 0;  // tap kicks after the charged one missed
  double endedAt = 0;
};

// In the picture's middle half of its height: the share of the help's key colour (yellow) over
// the middle half of its width (where the keys' column is), the mean brightness and the share
// of dark pixels over the middle quarter (inside the help's panel).
struct Middle {
  double brightness = 0, yellow = 0, dark = 0;
};
Middle MiddleOf(const PngPicture& p) {
  Middle m;
  int n = 0, inner = 0;
  for (int y = p.height / 4; y < 3 * p.height / 4; y += 2)
    for (int x = p.width / 4; x < 3 * p.width / 4; x += 2, ++n) {
      auto c = p.At(x, y);
      m.yellow += c[0] > 200 && c[1] > 160 && c[2] < 120;
      if (x < 3 * p.width / 8 || x >= 5 * p.width / 8) continue;
      ++inner;
      m.brightness += (c[0] + c[1] + c[2]) / 3.0;
      m.dark += c[0] + c[1] + c[2] < 3 * 45;
    }
  m.yellow /= n;
  m.brightness /= inner;
  m.dark /= inner;
  return m;
}

int Count(const std::string& log, const std::string& text) {
  int n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

// The part that runs under the virtual X server.
void PlayTheWindow() {
  const std::string d = ScratchDir("window_play");
  std::vector<std::string> args = {"--start-scene", "freeScene",
                                   "--player",      "keyboard",
                                   "--seed",        "7",
                                   "--seconds",     "40",
                                   "--prefs",       d + "/p.json",
                                   "--log",         d + "/log.txt",
                                   "--screenshot",  d + "/plain.png@3",
                                   "--screenshot",  d + "/help.png@5"};
  Seen seen;
  // Slow frames make the charged kick a strong one, and on a loaded machine a frame can be so
  // long that even a tap's foot passes the ball between two of them: until the ball has been
  // reached, one more tap a second (a soft kick).
  auto tapUntilKicked = [&seen] {
    if (GameLog::Get().CountCaptured("speed foot ", true) > 0) return;
    ++seen.taps;
    PushTap(SDL_SCANCODE_X);
  };
  const std::vector<Cue> cues = {
      {0.5, [] { PushTap(SDL_SCANCODE_T); }},  // the T-pose calibrates
      {1.0, [] { PushClick(40, 700); }},       // on the grass, no UI there: holds the pointer
      {1.5,
       [&] {
         seen.heldAfterClick = Input::pointerHeld();
         seen.yawBefore = HeadYaw();
         // 30 degrees to the right, and up from the start view at the ball to the pitch.
         PushMouseMove(200, -333);
       }},
      {2.5,
       [&] {
         seen.yawTurned = HeadYaw();
         PushMouseMove(-200, 0);
       }},
      {4.0, [] { PushTap(SDL_SCANCODE_F1); }},
      {5.5,
       [&] {
         seen.yawBack = HeadYaw();
         auto* help = FindObjectOfType<KeysHelp>();
         seen.helpShown = help && help->shown();
         PushTap(SDL_SCANCODE_F1);
       }},
      {6.0,
       [&] {
         auto* help = FindObjectOfType<KeysHelp>();
         seen.helpHiddenAgain = help && !help->shown();
         PushKey(SDL_SCANCODE_X, true);  // charge the right leg's kick
       }},
      {6.05,
       [&] {
         auto* bar = FindObjectOfType<KickChargeBar>();
         seen.chargeShown = bar && bar->shown() && bar->filled() >= KeyboardPlayer::kTapStrength;
       }},
      // Released soon: a strong kick's foot can pass the ball between two sensor frames.
      {6.15, [] { PushKey(SDL_SCANCODE_X, false); }},
      {8.0, tapUntilKicked},
      {9.0, tapUntilKicked},
      {10.0, tapUntilKicked},
      {11.0, tapUntilKicked},
      {13.0, [] { PushTap(SDL_SCANCODE_G); }},  // the right hand's button: a new ball
      {16.0, [] { PushTap(SDL_SCANCODE_F); }},  // the left hand's: the machine throws at the head
      {19.0, [] { PushTap(SDL_SCANCODE_N); }},  // a new ball
      {22.0, [] { PushTap(SDL_SCANCODE_ESCAPE); }},
      {22.5,
       [&] {
         seen.heldAfterFirstEscape = Input::pointerHeld();
         PushTap(SDL_SCANCODE_ESCAPE);
       }},
  };
  size_t next = 0;
  auto afterFrame = [&](Engine& e) {
    const double now = e.time().unscaledTime;
    seen.endedAt = now;
    // One cue a frame, so that each one's events have been handled before the next.
    if (next < cues.size() && now >= cues[next].at) cues[next++].act();
  };
  ResetGameState();
  GameLog::Get().StartCapture();
  const int status = RunGame(ParseCommandLine(args), afterFrame);
  GameLog::Get().StopCapture();
  ResetGameState();
  GameLog::Get().UseStderr();
  ASSERT_EQ(status, 0);
  ASSERT_EQ(next, cues.size()) << "the run ended before the last cue";
  const std::string log = ReadFile(d + "/log.txt");
  ASSERT_NE(log.find("I engine: window 1280x720"), std::string::npos) << log;

  EXPECT_TRUE(seen.heldAfterClick);
  // He faces -z; turned to his right (-x) the view's yaw grows.
  EXPECT_NEAR(Turned(seen.yawBefore, seen.yawTurned), 30.f, 4.f);
  EXPECT_NEAR(Turned(seen.yawBefore, seen.yawBack), 0.f, 4.f);

  EXPECT_TRUE(seen.helpShown);
  EXPECT_TRUE(seen.helpHiddenAgain);
  const Middle plain = MiddleOf(LoadPng(d + "/plain.png"));
  const Middle help = MiddleOf(LoadPng(d + "/help.png"));
  EXPECT_GT(help.yellow, plain.yellow + 0.003) << "the keys in the help's colour";
  EXPECT_GT(help.dark, plain.dark + 0.3) << "the help's dark panel";
  EXPECT_LT(help.brightness, plain.brightness) << "the help's dark panel";

  // The kick reached the resting ball (made 4 s after the start; the click that took the
  // pointer was no tap, which would have made one); the kick button and the new-ball key each
  // brought a ball and the head button had the machine throw one.
  EXPECT_TRUE(seen.chargeShown) << "the kick's charge while X was held";
  EXPECT_GE(Count(log, " speed\n"), 1) << log;
  if (seen.taps > 0)
    std::printf("the charged kick missed the ball; %d tap(s) after it\n", seen.taps);
  EXPECT_EQ(Count(log, "I START !!!!!!!!! ballmanager"), 4) << log;
  EXPECT_EQ(Count(log, "I buttonPushToHead"), 1) << log;

  // The first Esc let the pointer go, the second ended the run (well before --seconds).
  EXPECT_FALSE(seen.heldAfterFirstEscape);
  EXPECT_LT(seen.endedAt, 29.0);
}
// The picture pixel at the centre of a UI object in the window's picture, as it is laid out.
Vector2 CentreOf(const std::string& name, Vector2 picture) {
  GameObject* go = GameObject::Find(name);
  if (!go) return {-1, -1};
  for (const UiNode& n : CollectUi(UiView{picture, SeenThroughLens()}))
    if (n.object == go) return {n.PictureRect().center().x, picture.y - n.PictureRect().center().y};
  return {-1, -1};
}

std::string ScenesLoaded(const std::string& log) {
  std::string scenes;
  const std::string mark = "I engine: scene loaded ";
  for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1))
    scenes += log.substr(at + mark.size(), log.find('\n', at) - at - mark.size()) + " ";
  return scenes;
}

// The launch's consent and role screens clicked with the mouse while the run is recorded; the
// recording played back headless goes the same way. Each click waits some frames after the one
// before, so that the replay (frames of exactly 1/60 s, never longer than the window's) has
// its screen by then too.
void RecordTheWindowsClicks() {
  const std::string d = ScratchDir("window_clicks");
  std::vector<std::string> args = {"--player",  "keyboard",   "--seed",   "7",
                                   "--seconds", "60",         "--prefs",  d + "/pa.json",
                                   "--log",     d + "/a.log", "--record", d + "/r.bin"};
  struct Click {
    int afterFrames;
    const char* scene;
    const char* object;
  };
  const Click clicks[] = {{10, "consentScene", "AcceptToggle"},
                          {10, "consentScene", "AcceptButton"},
                          {60, "roleScene", "PlayerButton"}};
  size_t next = 0;
  int lastClick = 0, frames = 0;
  std::string missed;
  auto afterFrame = [&](Engine& e) {
    const int f = e.time().frameCount;
    frames = f;
    if (next == std::size(clicks)) {
      if (f >= lastClick + 60) e.Quit();
      return;
    }
    const Click& c = clicks[next];
    if (f < lastClick + c.afterFrames) return;
    if (e.activeSceneName() != c.scene) {
      missed = std::string(c.object) + " in " + e.activeSceneName();
      e.Quit();
      return;
    }
    Vector2 at = CentreOf(
        c.object, {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
    PushClick(static_cast<int>(at.x), static_cast<int>(at.y));
    lastClick = f;
    ++next;
  };
  ResetGameState();
  const int status = RunGame(ParseCommandLine(args), afterFrame);
  ResetGameState();
  GameLog::Get().UseStderr();
  ASSERT_EQ(status, 0);
  ASSERT_EQ(missed, "");
  ASSERT_EQ(next, std::size(clicks));
  const std::string logA = ReadFile(d + "/a.log");
  ASSERT_EQ(ScenesLoaded(logA), "consentScene roleScene startupScene ") << logA;

  RunResult b = RunVrfootball("--headless --player replay:" + d + "/r.bin --seed 7 --seconds " +
                              std::to_string((frames + 1) / 60.0) + " --prefs " + d +
                              "/pb.json --log " + d + "/b.log");
  ASSERT_EQ(b.status, 0) << b.output;
  const std::string logB = ReadFile(d + "/b.log");
  EXPECT_EQ(ScenesLoaded(logB), ScenesLoaded(logA)) << logB;
  EXPECT_NE(ReadFile(d + "/pb.json").find("\"acceptedprivacy\": 1"), std::string::npos)
      << ReadFile(d + "/pb.json");
}

// A click on a gaze button hanging in the menu presses it at once (no dwell, the pointer not
// taken): "Free play" starts free play, and the recording played back headless does the same.
void ClickAMenuButton() {
  const std::string d = ScratchDir("window_menu_click");
  std::vector<std::string> args = {"--start-scene", "changeModeScene",
                                   "--player",      "keyboard",
                                   "--seed",        "7",
                                   "--seconds",     "20",
                                   "--prefs",       d + "/pa.json",
                                   "--log",         d + "/a.log",
                                   "--record",      d + "/r.bin"};
  int clickedAt = -1, frames = 0;
  bool heldAfterClick = true;
  auto afterFrame = [&](Engine& e) {
    const int f = e.time().frameCount;
    frames = f;
    if (clickedAt < 0 && f == 20) {
      GameObject* button = GameObject::Find("FreeMode");
      Camera* cam = Camera::main();
      if (!button || !cam) return e.Quit();
      const Vector3 at = cam->WorldToScreenPoint(button->transform()->position(), Screen::width(),
                                                 Screen::height());
      PushClick(static_cast<int>(at.x), static_cast<int>(at.y));
      clickedAt = f;
    } else if (clickedAt > 0 && f == clickedAt + 3) {
      heldAfterClick = Input::pointerHeld();
    } else if (clickedAt > 0 && f >= clickedAt + 40) {
      e.Quit();
    }
  };
  ResetGameState();
  const int status = RunGame(ParseCommandLine(args), afterFrame);
  ResetGameState();
  GameLog::Get().UseStderr();
  ASSERT_EQ(status, 0);
  ASSERT_GT(clickedAt, 0);
  EXPECT_FALSE(heldAfterClick) << "a click that presses a button does not take the pointer";
  const std::string logA = ReadFile(d + "/a.log");
  ASSERT_EQ(ScenesLoaded(logA), "changeModeScene freeScene ") << logA;
  EXPECT_LT(frames - clickedAt, 45) << "pressed at once, not after a 1.5 s dwell";

  RunResult b = RunVrfootball("--headless --start-scene changeModeScene --player replay:" + d +
                              "/r.bin --seed 7 --seconds " + std::to_string((frames + 1) / 60.0) +
                              " --prefs " + d + "/pb.json --log " + d + "/b.log");
  ASSERT_EQ(b.status, 0) << b.output;
  EXPECT_EQ(ScenesLoaded(ReadFile(d + "/b.log")), ScenesLoaded(logA));
}

// A stall in the window (here the test sleeps for a second between two frames) is played as
// one frame of the engine's maximum delta time, not as one long frame.
void BoundTheWindowsLongFrame() {
  const std::string d = ScratchDir("window_stall");
  std::vector<std::string> args = {"--start-scene", "freeScene",   "--player",  "keyboard",
                                   "--seed",        "7",           "--seconds", "3",
                                   "--prefs",       d + "/p.json", "--log",     d + "/l.txt"};
  bool stalled = false;
  float afterStall = -1, longest = 0, bound = 0;
  auto afterFrame = [&](Engine& e) {
    bound = e.time().maximumDeltaTime;
    if (stalled && afterStall < 0) afterStall = e.time().unscaledDeltaTime;
    longest = std::max(longest, e.time().unscaledDeltaTime);
    if (!stalled && e.time().unscaledTime > 1) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      stalled = true;
    }
  };
  ResetGameState();
  const int status = RunGame(ParseCommandLine(args), afterFrame);
  ResetGameState();
  GameLog::Get().UseStderr();
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(stalled);
  EXPECT_FLOAT_EQ(afterStall, bound) << "the frame after the stall";
  EXPECT_LE(longest, bound);
}

// Runs `test` (a function of this file) in this binary again under xvfb-run: only there is
// there a display for the window.
void UnderXvfb(const std::string& test, const std::function<void()>& body) {
  if (std::getenv(kUnderXvfb)) {
    body();
    return;
  }
  ASSERT_EQ(std::system("command -v xvfb-run >/dev/null"), 0) << "xvfb-run (package xvfb) missing";
  const std::string d = ScratchDir("window_play_outer");
  const std::string cmd = std::string(kUnderXvfb) + "=1 xvfb-run -a -s '-screen 0 1280x720x24' " +
                          VRF_TEST_BINARY + " --gtest_filter=" + test + " >" + d + "/out.txt 2>&1";
  const int status = std::system(cmd.c_str());
  const std::string out = ReadFile(d + "/out.txt");
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

// The window's own part of mouse-look, event by event: which clicks take the pointer, where
// clicks point while it is held, and the Esc that lets it go.
void HoldAndLetGoOfThePointer() {
  Engine engine;
  Input::Reset();
  SdlWindow window("pointer", 640, 360);
  std::vector<Vector2> clicks;
  bool onUi = true;
  SdlWindow::Handlers h;
  h.click = [&](Vector2 at) {
    clicks.push_back(at);
    return onUi;
  };
  auto frame = [&] {
    engine.Frame(0.02);
    window.PollEvents(h);
  };
  frame();
  PushClick(100, 50);  // on a UI element: pressed, fed as a tap there, the pointer stays free
  frame();
  EXPECT_FALSE(window.pointerHeld());
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], Vector2(100, 50));
  onUi = false;
  PushClick(300, 200);  // on nothing: takes the pointer, and the game does not see the click
  frame();
  EXPECT_TRUE(window.pointerHeld());
  EXPECT_TRUE(Input::pointerHeld());
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  PushMouseMove(25, -10);
  PushClick(10, 10);  // held: every click points at the middle
  frame();
  EXPECT_EQ(Input::mouseDelta(), Vector2(25, 10));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  ASSERT_EQ(clicks.size(), 3u);
  EXPECT_EQ(clicks[2], Vector2(window.width() / 2.f, window.height() / 2.f));
  PushTap(SDL_SCANCODE_ESCAPE);  // lets go; the game does not see that Esc
  frame();
  EXPECT_FALSE(window.pointerHeld());
  EXPECT_FALSE(Input::pointerHeld());
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  PushTap(SDL_SCANCODE_ESCAPE);  // the pointer free: the game's Esc
  frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  PushClick(300, 200);
  frame();
  ASSERT_TRUE(window.pointerHeld());
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&lost);
  frame();
  EXPECT_FALSE(window.pointerHeld()) << "losing the focus lets go";
  Input::Reset();
}
}  // namespace

TEST(WindowPlayRun, MouseLooksKeysKickTouchButtonsAndF1ShowsTheHelp) {
  UnderXvfb("WindowPlayRun.MouseLooksKeysKickTouchButtonsAndF1ShowsTheHelp", PlayTheWindow);
}

TEST(WindowPointer, ClicksOnNothingHoldThePointerAndEscapeLetsItGo) {
  UnderXvfb("WindowPointer.ClicksOnNothingHoldThePointerAndEscapeLetsItGo",
            HoldAndLetGoOfThePointer);
}

TEST(WindowPlayRun, ClicksOnTheLaunchScreensAreRecordedAndReplayed) {
  UnderXvfb("WindowPlayRun.ClicksOnTheLaunchScreensAreRecordedAndReplayed", RecordTheWindowsClicks);
}

TEST(WindowPlayRun, AClickOnAMenuButtonStartsTheMode) {
  UnderXvfb("WindowPlayRun.AClickOnAMenuButtonStartsTheMode", ClickAMenuButton);
}

TEST(WindowPlayRun, AStallIsPlayedAsOneFrameOfTheMaximumDeltaTime) {
  UnderXvfb("WindowPlayRun.AStallIsPlayedAsOneFrameOfTheMaximumDeltaTime",
            BoundTheWindowsLongFrame);
}
