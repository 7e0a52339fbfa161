// A button: a press raises onClick (listeners in subscription order; see event.h).
#pragma once

#include "platform/engine/event.h"
#include "platform/ui/selectable.h"

class Button : public Selectable {
 public:
  std::string ClassName() const override { return "Button"; }
  Event<> onClick;
  // Raises onClick when interactable and active; returns whether it did.
  bool Press() override;
  void OnDestroy() override { onClick.Clear(); }
};
