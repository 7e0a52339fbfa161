// Application and screen settings. On the desktop, opening an address only logs it.
#pragma once

#include <string>
#include <string_view>

enum class RuntimePlatform { LinuxPlayer, Android };

namespace Application {
int targetFrameRate();
void SetTargetFrameRate(int fps);
bool runInBackground();
void SetRunInBackground(bool on);
void Quit();
bool isQuitRequested();
// Logs "engine: open URL <address>"; never starts a browser.
void OpenURL(std::string_view url);
RuntimePlatform platform();
// The platform the game believes it runs on (LinuxPlayer by default; tests of phone-only
// branches set Android).
void SetPlatform(RuntimePlatform p);
bool isPaused();
}  // namespace Application

enum class ScreenOrientation { AutoRotation = 0, Portrait = 1, LandscapeLeft = 3, LandscapeRight = 4 };

namespace Screen {
ScreenOrientation orientation();
void SetOrientation(ScreenOrientation o);
inline constexpr int kNeverSleep = -1;
int sleepTimeout();
void SetSleepTimeout(int t);
int width();
int height();
void SetSize(int w, int h);  // the window or the headless picture
}  // namespace Screen
