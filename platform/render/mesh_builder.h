// Builds MeshData a vertex and a triangle at a time (the primitives and meshes made in code).
#pragma once

#include "platform/math/vecmath.h"
#include "platform/render/mesh_data.h"

struct MeshBuilder {
  MeshData m;
  uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
    m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    return static_cast<uint32_t>(m.vertexCount() - 1);
  }
  void Tri(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
  // A quad with corners a (uv 0,0), b (1,0), c (1,1), d (0,1).
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
    Quad(a, b, c, d, n, {0, 0}, {1, 1});
  }
  // The same with the texture rectangle from uv0 (at a) to uv1 (at c).
  void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n, Vector2 uv0, Vector2 uv1) {
    uint32_t i0 = Vertex(a, n, uv0), i1 = Vertex(b, n, {uv1.x, uv0.y}), i2 = Vertex(c, n, uv1),
             i3 = Vertex(d, n, {uv0.x, uv1.y});
    Tri(i0, i1, i2);
    Tri(i0, i2, i3);
  }
  // An axis-aligned box from `lo` to `hi` without its bottom, every corner at one texture point.
  void Box(Vector3 lo, Vector3 hi, Vector2 uv) {
    const Vector3 a{lo.x, lo.y, lo.z}, b{hi.x, lo.y, lo.z}, c{hi.x, hi.y, lo.z},
        d{lo.x, hi.y, lo.z};
    const Vector3 e{lo.x, lo.y, hi.z}, f{hi.x, lo.y, hi.z}, g{hi.x, hi.y, hi.z},
        h{lo.x, hi.y, hi.z};
    Quad(a, b, c, d, {0, 0, -1}, uv, uv);
    Quad(f, e, h, g, {0, 0, 1}, uv, uv);
    Quad(b, f, g, c, {1, 0, 0}, uv, uv);
    Quad(e, a, d, h, {-1, 0, 0}, uv, uv);
    Quad(d, c, g, h, {0, 1, 0}, uv, uv);
  }
};
