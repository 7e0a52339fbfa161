// Carries a renderer's enabled switch in the active flag of an object of its own, so that a
// fixed list of mirrored objects can carry it (the datagram holds active flags, not renderer
// switches). On the player the flag follows the renderer after every frame; on the viewer the
// renderer follows the mirrored flag. Late tick; both references are borrowed.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class Renderer;

class ShownFlag : public Behaviour {
 public:
  std::string ClassName() const override { return "ShownFlag"; }
  Ref<Renderer> renderer;
  Ref<GameObject> flag;

  void LateUpdate() override;
};
