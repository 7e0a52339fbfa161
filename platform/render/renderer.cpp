/*
 * Hands out the shared material until material() swaps in a private clone.
 */
#include "platform/render/renderer.h"

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  material_ = m ? std::move(m) : Material::Create();
  // The next material() call clones again.
  own_ = false;
}

Material* Renderer::material() {
  if (!own_) {
    material_ = material_->Clone();
    own_ = true;
  }
  return material_.get();
}
