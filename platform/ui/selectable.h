// Base of the UI elements a finger or the mouse can press. A press does nothing while
// `interactable` is clear or the element is not active and enabled.
#pragma once

#include "platform/engine/component.h"
#include "platform/render/color.h"

class Selectable : public Component {
 public:
  std::string ClassName() const override { return "Selectable"; }

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }

  // A click as a finger would make it; returns whether it did anything.
  virtual bool Press() = 0;

  // Graphic tints while not interactable (multiplied into the element's Image).
  Color disabledTint{0.6f, 0.6f, 0.6f, 0.6f};

 private:
  bool interactable_ = true;
};
