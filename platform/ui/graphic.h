// Base of UI elements that draw: a colour, and whether the mouse and `press` can hit it.
#pragma once

#include "platform/engine/component.h"
#include "platform/render/color.h"

class Graphic : public Component {
 public:
  Color color = Colors::white;
  bool raycastTarget = true;
  std::string ClassName() const override { return "Graphic"; }
};
