/*
 * Press flips through SetIsOn, which stores the value before notifying listeners.
 */
#include "platform/ui/toggle.h"

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.Raise(on);
}

bool Toggle::Press() {
  if (!IsInteractable()) return false;
  SetIsOn(!isOn_);
  return true;
}
