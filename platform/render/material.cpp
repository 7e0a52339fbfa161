/*
 * Creates shared materials; a clone has its own values but shares the texture.
 */
#include "platform/render/material.h"

std::shared_ptr<Material> Material::Create(Color c) { return std::make_shared<Material>(c); }

std::shared_ptr<Material> Material::Clone() const { return std::make_shared<Material>(*this); }
