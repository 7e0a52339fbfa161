// Meshes of the pitch built in code, drawn by the renderers of the pitch's own objects in
// place of their boxes (so the scene keeps its objects, colliders and names). Each is in its
// object's local metres (the renderer's size left at 1).
#pragma once

#include <memory>

#include "platform/math/vecmath.h"
#include "platform/render/mesh_data.h"

namespace PitchMeshes {

// The grass box of `size` centred on `centre` (world) with the white markings of the goal's
// end on its top: the goal line, the goal area, the penalty area's front line, the penalty
// spot and the arc. Reads the grass texture (PitchTextures::Grass).
std::shared_ptr<const MeshData> Grass(const Vector3& centre, const Vector3& size);

// One net panel: the face of a net board of `size` turned towards `inward` (a unit axis),
// with one texture repeat per net hole.
std::shared_ptr<const MeshData> NetPanel(const Vector3& size, const Vector3& inward);

// An out-of-play board of `size` (blue) and the stand that rises behind it on the `outward`
// side (a unit axis along the ground): a front wall, the crowd's tiers and a back wall. Reads the
// stadium texture (PitchTextures::Stadium).
std::shared_ptr<const MeshData> BoardAndStand(const Vector3& size, const Vector3& outward);

}  // namespace PitchMeshes
