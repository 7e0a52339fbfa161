/*
 * Keeps the value within its bounds by sending every change through SetValue, which alone raises
 * the event.
 */
#include "platform/ui/slider.h"

#include <algorithm>

#include "platform/engine/game_object.h"

void Slider::SetMinValue(float v) {
  min_ = v;
  // The other bound is dragged along, because std::clamp needs min_ <= max_.
  if (max_ < min_) max_ = min_;
  Clamp();
}

void Slider::SetMaxValue(float v) {
  max_ = v;
  if (min_ > max_) min_ = max_;
  Clamp();
}

void Slider::SetValue(float v) {
  float next = std::clamp(v, min_, max_);
  // Compared after clamping, so pushing further past a reached bound raises nothing.
  if (next == value_) return;
  value_ = next;
  onValueChanged.Raise(value_);
}

void Slider::Clamp() { SetValue(value_); }

float Slider::normalizedValue() const {
  return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.f;
}

GameObject* Slider::marker() const {
  const Transform* t = transform();
  return t->childCount() > 0 ? t->GetChild(0)->gameObject() : nullptr;
}
