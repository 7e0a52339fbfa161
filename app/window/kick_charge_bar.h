// The kick's charge while a kick key of the keyboard player is held: a bar low in the middle
// of the view that fills with the strength the kick would have if released now. Hidden while
// no kick key is held. `keys` is borrowed and required.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class GameObject;
class Image;
class KeyboardPlayer;
class RectTransform;

class KickChargeBar : public Behaviour {
 public:
  std::string ClassName() const override { return "KickChargeBar"; }

  static constexpr float kWidth = 240.f, kHeight = 14.f;  // canvas pixels (720 high)
  static constexpr int kSortingOrder = 250;               // over the aiming mark

  const KeyboardPlayer* keys = nullptr;

  // Builds the bar, hidden, on an object kept across scene loads.
  static KickChargeBar* Create(const KeyboardPlayer* keys);

  void LateUpdate() override;
  bool shown() const;
  float filled() const;  // the share of the bar filled, 0..1

 private:
  void Build();
  Ref<GameObject> canvas_;
  Ref<RectTransform> fill_;
};
