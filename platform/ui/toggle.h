// A toggle: a press flips isOn. Setting a different value raises onValueChanged(isOn);
// setting the same value raises nothing. Drawn as its object's Image (the box) with a check
// mark inside while isOn.
#pragma once

#include "platform/engine/event.h"
#include "platform/render/color.h"
#include "platform/ui/selectable.h"

class Toggle : public Selectable {
 public:
  std::string ClassName() const override { return "Toggle"; }
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
  // Flips isOn when interactable and active; returns whether it did.
  bool Press() override;
  void OnDestroy() override { onValueChanged.Clear(); }

  Color checkColor{0.1f, 0.1f, 0.1f, 1.f};

 private:
  bool isOn_ = false;
};
