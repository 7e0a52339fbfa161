// A material: colour and main texture. Materials are shared (std::shared_ptr) between
// renderers, so a change to a shared material shows on every renderer that uses it.
#pragma once

#include <memory>
#include <string>

#include "platform/render/color.h"
#include "platform/render/texture2d.h"

class Material {
 public:
  Material() = default;
  explicit Material(Color c) : color_(c) {}
  static std::shared_ptr<Material> Create(Color c = Colors::white);
  // A new material with the same values (what Renderer::material() hands out).
  std::shared_ptr<Material> Clone() const;

  std::string name;

  Color color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  // The main texture, multiplied by the colour; null draws the colour alone.
  const std::shared_ptr<Texture2D>& mainTexture() const { return mainTexture_; }
  void SetMainTexture(std::shared_ptr<Texture2D> t) { mainTexture_ = std::move(t); }
  // Unlit materials ignore the light (texts, pictures, UI).
  bool unlit = false;
  // 0 matte; up to 1 a small bright highlight where the light glances off (a ball, a post).
  float smoothness = 0.f;
  // Light of its own added to what the light gives lit materials (white paint under the
  // floodlights stays bright in the sun's shade); 0 none.
  float emission = 0.f;

 private:
  Color color_ = Colors::white;
  std::shared_ptr<Texture2D> mainTexture_;
};
