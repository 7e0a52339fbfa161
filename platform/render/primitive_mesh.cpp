/*
 * Builds the vertices and triangles of the primitive shapes, centred on the origin. Round shapes
 * come from turning a profile about Y, with flat caps added for the cylinder, and the others from
 * quads. The helpers append to the builder's mesh `m`, so several calls combine into one shape,
 * which BuildPrimitive returns.
 */
#include "platform/render/primitive_mesh.h"

#include <cmath>

#include "platform/render/mesh_builder.h"

namespace {
constexpr float kPi = 3.14159265358979f;

struct Builder : MeshBuilder {
  // A surface of revolution about Y: profile (radius, y) points from bottom to top with the
  // normals given per point.
  void Revolve(const std::vector<Vector2>& profile, const std::vector<Vector2>& normals,
               int segments) {
    // Indices start after the vertices already present, so the surface can join a mesh that is not
    // empty.
    const auto base = static_cast<uint32_t>(m.vertexCount());
    const int rings = static_cast<int>(profile.size());
    // v runs along the profile by length: on a sphere it is the latitude from pole to pole.
    std::vector<float> v(profile.size(), 0.f);
    for (size_t r = 1; r < profile.size(); ++r)
      v[r] = v[r - 1] + glm::length(profile[r] - profile[r - 1]);
    // The last entry holds the total length and is divided last, so the entries before it still
    // see the undivided total. A profile without length divides by 1.
    for (float& x : v) x /= v.back() > 0.f ? v.back() : 1.f;
    for (int r = 0; r < rings; ++r) {
      // The last vertex of a ring repeats the first one's position with u = 1 instead of 0, so the
      // texture does not run backwards across the seam.
      for (int s = 0; s <= segments; ++s) {
        float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        float c = std::cos(a), sn = std::sin(a);
        Vector3 p{profile[r].x * c, profile[r].y, profile[r].x * sn};
        Vector3 n{normals[r].x * c, normals[r].y, normals[r].x * sn};
        Vertex(p, n, {static_cast<float>(s) / segments, v[static_cast<size_t>(r)]});
      }
    }
    const auto stride = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r + 1 < rings; ++r)
      for (int s = 0; s < segments; ++s) {
        // With 24 segments a ring has 25 vertices, so a + 25 is the same column one ring further
        // up.
        uint32_t a = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(s);
        Tri(a, a + stride, a + 1);
        Tri(a + 1, a + stride, a + stride + 1);
      }
  }
  void Cap(float y, float radius, float ny, int segments) {
    // The cap has its own centre and rim vertices: their normals point along Y, while those of the
    // side point outwards, which keeps the edge sharp.
    uint32_t centre = Vertex({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(m.vertexCount());
    for (int s = 0; s <= segments; ++s) {
      float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Vertex({radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0},
             {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) Tri(centre, first + s, first + s + 1);
  }
};

void Box(Builder& b) {
  const float h = 0.5f;
  b.Quad({-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});  // front (-Z)
  b.Quad({h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
  b.Quad({h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
  b.Quad({-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
  b.Quad({-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
  b.Quad({-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
}

// A sphere-capped cylinder: radius 0.5, straight part from -half to +half.
void Capsule(Builder& b, float half, int segments, int ringsPerCap) {
  std::vector<Vector2> profile, normals;
  for (int i = 0; i <= ringsPerCap; ++i) {  // lower cap, from the pole up
    // With 6 rings the angle climbs from -90 to 0 degrees in steps of 15; for half = 0.5 the
    // profile goes from (0, -1) to (0.5, -0.5).
    float a = -kPi / 2 + (kPi / 2) * static_cast<float>(i) / ringsPerCap;
    profile.push_back({0.5f * std::cos(a), -half + 0.5f * std::sin(a)});
    normals.push_back({std::cos(a), std::sin(a)});
  }
  // Starts again at radius 0.5, so the band between the two caps forms the straight part. With
  // half = 0 that band has no height.
  for (int i = 0; i <= ringsPerCap; ++i) {  // upper cap, to the pole
    float a = (kPi / 2) * static_cast<float>(i) / ringsPerCap;
    profile.push_back({0.5f * std::cos(a), half + 0.5f * std::sin(a)});
    normals.push_back({std::cos(a), std::sin(a)});
  }
  b.Revolve(profile, normals, segments);
}
}  // namespace

MeshData BuildPrimitive(PrimitiveType type) {
  Builder b;
  switch (type) {
    case PrimitiveType::Box:
      Box(b);
      break;
    case PrimitiveType::Sphere:
      // Without a straight part the two caps meet as a sphere of radius 0.5.
      Capsule(b, 0.f, 24, 8);
      break;
    case PrimitiveType::Capsule:
      Capsule(b, 0.5f, 20, 6);
      break;
    case PrimitiveType::Cylinder:
      b.Revolve({{0.5f, -1.f}, {0.5f, 1.f}}, {{1, 0}, {1, 0}}, 24);
      b.Cap(1.f, 0.5f, 1.f, 24);
      b.Cap(-1.f, 0.5f, -1.f, 24);
      break;
    case PrimitiveType::Plane:
      b.Quad({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
      break;
    case PrimitiveType::Quad:
      b.Quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
      break;
  }
  return b.m;
}
