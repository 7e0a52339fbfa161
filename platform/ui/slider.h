// A horizontal slider showing value between minValue and maxValue as a filled bar (its
// background is the object's Image, the fill uses fillColor). The slider's first child is
// the game's dwell marker: the game shows and hides it; the slider draws it like any UI
// object. Sliders cannot be pressed.
#pragma once

#include "platform/engine/event.h"
#include "platform/render/color.h"
#include "platform/ui/graphic.h"

class GameObject;

class Slider : public Graphic {
 public:
  std::string ClassName() const override { return "Slider"; }
  Event<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  float value() const { return value_; }
  // The value is kept within [minValue, maxValue]; changing it raises onValueChanged.
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetValue(float v);
  // (value - min) / (max - min); 0 when min == max.
  float normalizedValue() const;
  // The first child's object (the dwell marker) or null.
  GameObject* marker() const;

  Color fillColor{0.2f, 0.8f, 0.3f, 1.f};
  // Nothing of the slider's object and its children is drawn while it is full (a dwell that
  // has not begun).
  bool hiddenWhenFull = false;
  void OnDestroy() override { onValueChanged.Clear(); }

 private:
  void Clamp();
  float min_ = 0, max_ = 1, value_ = 0;
};
