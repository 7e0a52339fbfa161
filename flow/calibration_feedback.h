// Tells the player that the T-pose calibration succeeded: at every success of the calibration
// (TPoseCalibration::Instance(), taken at start) `panel` shows for kShowTime seconds and `chime`
// plays. Without a calibration it does nothing.
//
// `panel` and `chime` are borrowed and required; the panel is hidden at start. The panel must
// not be this behaviour's object or its parent (the routine that hides it runs here).
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/math/vecmath.h"

class AudioSource;
class TPoseCalibration;

class CalibrationFeedback : public Behaviour {
 public:
  static constexpr float kShowTime = 2.5f;

  Ref<GameObject> panel;  // scene
  Ref<AudioSource> chime;

  void Start() override;
  void OnDestroy() override;
  void Succeeded(Quaternion rotation);
  int shown() const { return shown_; }

 private:
  Routine HideLater(int showing);
  Ref<TPoseCalibration> calibration_;
  int shown_ = 0;  // successes shown so far
};
