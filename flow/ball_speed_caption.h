// The menu's caption of the ball speed chosen with "mass+" and "mass-": "BALL SPEED: NORMAL"
// until one is pressed, then the limit against the standard one ("BALL SPEED: 120%"),
// written on `text` whenever the choice changes (NewBallKickControl::spd).
//
// `text` is borrowed and required.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class TextMesh;

class BallSpeedCaption : public Behaviour {
 public:
  static constexpr float kStandard = 15.f;  // the limit a kick control starts with

  Ref<TextMesh> text;  // scene

  void Start() override;
  void Update() override;

 private:
  void Show();
  float shown_ = -1.f;
  bool chosen_ = false;
};
