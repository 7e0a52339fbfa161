// A model made of shapes carried by bones: each part follows its bone transform. One model
// is one renderer, so a figure can switch between two models by their enabled flags. A part's
// colour tints the renderer's material colour (white: the material as it is).
#pragma once

#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/render/mesh_renderer.h"

class SkinnedMeshRenderer : public Renderer {
 public:
  std::string ClassName() const override { return "SkinnedMeshRenderer"; }

  struct Part {
    Ref<Transform> bone;  // borrowed; a part whose bone is gone is skipped
    PrimitiveType primitive = PrimitiveType::Box;
    Vector3 offset{0.f};  // in the bone's space
    Vector3 size{1.f};
    Quaternion rotation{1, 0, 0, 0};  // of the shape in the bone's space, about its centre
    Color color{1, 1, 1, 1};
  };
  std::vector<Part> parts;
  void AddPart(Transform* bone, PrimitiveType p, Vector3 offset, Vector3 size) {
    parts.push_back({bone, p, offset, size});
  }
  void AddPart(Transform* bone, PrimitiveType p, Vector3 offset, Vector3 size, Quaternion rotation,
               Color color) {
    parts.push_back({bone, p, offset, size, rotation, color});
  }
};
