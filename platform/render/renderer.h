// Renderers: components that draw something of their object. The enabled flag
// (Component::SetEnabled) shows and hides them; an inactive object draws nothing.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/render/material.h"

class Renderer : public Component {
 public:
  // The material shared with other renderers; changing it changes them all. Never null
  // (a renderer starts with its own white material).
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own material: on first use a copy of the shared one is made and used
  // from then on, so changes to it show on this renderer only.
  Material* material();
  void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }

  std::string ClassName() const override { return "Renderer"; }

 private:
  std::shared_ptr<Material> material_ = Material::Create();
  bool own_ = false;
};
