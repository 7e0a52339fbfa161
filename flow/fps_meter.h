// The frame rate over windows of `windowLength` frames: every complete window sets `fps` to
// the window's frames over the sum of their frame times and shows it as a whole number on
// `fpsText` and, when there is one, on `fps3DText` (a 3D text in the headset view). A window
// of zero time (the game time stopped) shows 0.
//
// `fpsText` is required and `windowLength` must be at least 1 (both checked at start).
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class Text;
class TextMesh;

class FPSMeter : public Behaviour {
 public:
  // --- scene values --------------------------------------------------------------------
  int windowLength = 5;
  Ref<Text> fpsText;
  Ref<TextMesh> fps3DText;

  // --- state -----------------------------------------------------------------------------
  std::vector<double> dt_msec;  // frame times of the current window, in seconds
  int pointer = 0;

  float Fps() const { return fps_; }

  void Start() override;
  void Update() override;

 private:
  void Show();
  float fps_ = 0.f;
};
