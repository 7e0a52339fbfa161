#include "app/window/keyboard_player.h"

#include <cstdio>

#include "platform/input/input.h"

namespace {
std::string Line(double now, const std::string& verb) {
  char t[32];
  std::snprintf(t, sizeof t, "%.4f ", now);
  return t + verb;
}

std::string Num(float v) {
  char s[32];
  std::snprintf(s, sizeof s, "%.2f", static_cast<double>(v));
  return s;
}
}  // namespace

std::vector<std::string> KeyboardPlayer::Poll(double now, Vector2 picture) {
  std::vector<std::string> out;
  auto emit = [&](const std::string& verb) { out.push_back(Line(now, verb)); };
  const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  const std::string strength = shift ? "1" : "0.7";

  if (Input::GetKeyDown(KeyCode::R)) emit("stand");
  if (Input::GetKeyDown(KeyCode::T)) emit("tpose 3");
  if (Input::GetKeyDown(KeyCode::Z)) emit("kick left 0 " + strength);
  if (Input::GetKeyDown(KeyCode::X)) emit("kick right 0 " + strength);
  if (Input::GetKeyDown(KeyCode::H)) emit("header");
  struct StepKey {
    KeyCode key;
    float dx, dz;
  };
  const StepKey steps[] = {
      {KeyCode::W, 0, -1}, {KeyCode::S, 0, 1}, {KeyCode::A, -1, 0}, {KeyCode::D, 1, 0}};
  for (const StepKey& s : steps)
    if (Input::GetKeyDown(s.key))
      emit("step " + Num(s.dx * stepMetres) + " " + Num(s.dz * stepMetres));
  if (Input::GetKeyDown(KeyCode::L)) {
    emit(inView_ ? "leave" : "enter");
    inView_ = !inView_;
  }
  if (Input::GetKeyDown(KeyCode::U)) {
    emit(plugged_ ? "unplug" : "plug");
    plugged_ = !plugged_;
  }
  if (Input::GetKeyDown(KeyCode::O)) emit("occlude 2");
  if (Input::GetKeyDown(KeyCode::V)) {
    emit(visitor_ ? "visitor off" : "visitor 0.25 -0.8");
    visitor_ = !visitor_;
  }

  float yaw = yaw_, pitch = pitch_;
  if (Input::GetMouseButton(1)) {
    Vector2 d = Input::mouseDelta();
    yaw += d.x * mouseDegreesPerPixel;
    pitch += d.y * mouseDegreesPerPixel;
  }
  if (Input::GetKeyDown(KeyCode::Q)) yaw -= 15.f;
  if (Input::GetKeyDown(KeyCode::E)) yaw += 15.f;
  yaw = Mathf::Clamp(yaw, -170.f, 170.f);
  pitch = Mathf::Clamp(pitch, -80.f, 80.f);
  if (yaw != yaw_ || pitch != pitch_) {
    yaw_ = yaw;
    pitch_ = pitch;
    emit("look " + Num(yaw_) + " " + Num(pitch_));
  }

  // Two fingers: the 2 key, or both mouse buttons held together.
  const bool two =
      Input::GetKey(KeyCode::Alpha2) || (Input::GetMouseButton(0) && Input::GetMouseButton(1));
  if (two != touching_) {
    touching_ = two;
    InputFeed::SetTouchCount(two ? 2 : 0);
  }
  if (Input::GetKeyDown(KeyCode::Space)) InputFeed::Tap(picture * 0.5f);
  if (Input::GetKeyDown(KeyCode::Escape)) emit("quit");
  return out;
}
