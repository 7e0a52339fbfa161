// The aiming mark of the gaze: a dot at the centre of the headset's picture, drawn over every
// other UI, with a ring of ticks around it that fills as the dwell runs down; the pressable
// button under the gaze is lit while it is aimed at.
//
// `gaze` is borrowed and required; the mark hides while the gaze is switched off and while a
// developer view (--camera) is shown.
#pragma once

#include <array>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/render/color.h"

class ButtonPusherControl;
class GameObject;
class Image;

class GazeReticle : public Behaviour {
 public:
  std::string ClassName() const override { return "GazeReticle"; }

  static constexpr int kTicks = 24;
  static constexpr float kRingRadius = 22.f;  // canvas pixels (720 high)
  static constexpr int kSortingOrder = 200;   // over the fade and the celebration
  static inline const Color kDot{1.f, 1.f, 1.f, 0.95f};
  static inline const Color kTickIdle{1.f, 1.f, 1.f, 0.3f};
  static inline const Color kTickDone{1.f, 0.8f, 0.1f, 1.f};

  Ref<ButtonPusherControl> gaze;

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // The share of the dwell that has run, 0..1.
  float progress() const;
  GameObject* lit() const { return lit_.get(); }

 private:
  void Light(GameObject* aimed);
  void Unlight();
  Ref<GameObject> canvas_;
  std::array<Ref<Image>, kTicks> ring_;
  Ref<GameObject> lit_;
  Color litColor_;  // the lit button's own colour, given back when the gaze leaves
};
