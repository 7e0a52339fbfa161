// The directional light: it shines along its object's forward axis. The renderer uses the
// first active and enabled one; without any, a default light from above-front is used.
#pragma once

#include "platform/engine/component.h"
#include "platform/render/color.h"

class Light : public Component {
 public:
  std::string ClassName() const override { return "Light"; }
  Color color = Colors::white;
  float intensity = 1.f;
  float ambient = 0.35f;  // share of the colour every surface gets unlit
};
