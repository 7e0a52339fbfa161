// Draws one primitive shape with the object's transform: a unit box, sphere (diameter 1),
// capsule (height 2, diameter 1), cylinder (height 2, diameter 1), plane (10 x 10 in XZ,
// facing +Y) or quad (1 x 1 in XY, facing -Z, seen from a camera looking along +Z), or a mesh
// built in code in its place.
#pragma once

#include <memory>

#include "platform/math/vecmath.h"
#include "platform/render/mesh_data.h"
#include "platform/render/renderer.h"

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(PrimitiveType p) : primitive(p) {}
  std::string ClassName() const override { return "MeshRenderer"; }

  PrimitiveType primitive = PrimitiveType::Box;
  // Pose of the shape within the object (a collider-sized ball, a bar along a bone).
  Vector3 offset{0.f};
  Quaternion rotation{1.f, 0.f, 0.f, 0.f};
  Vector3 size{1.f};
  // Drawn instead of the primitive when set (shared: one upload for every renderer of it).
  std::shared_ptr<const MeshData> mesh;
};
