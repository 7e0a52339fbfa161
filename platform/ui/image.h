// A filled rectangle: its colour, times the texture when it has one (a material's main
// texture and colour are used when a material is set).
#pragma once

#include <memory>

#include "platform/render/material.h"
#include "platform/render/texture2d.h"
#include "platform/ui/graphic.h"

class Image : public Graphic {
 public:
  Image() = default;
  explicit Image(Color c) { color = c; }
  std::string ClassName() const override { return "Image"; }

  std::shared_ptr<Texture2D> texture;  // shared
  std::shared_ptr<Material> material;  // shared; multiplies in its colour and texture
};
