// Vertex data of the primitive shapes (see mesh_renderer.h for their sizes).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/mesh_renderer.h"

struct MeshData {
  // Per vertex: position xyz, normal xyz, texture uv.
  static constexpr int kFloatsPerVertex = 8;
  std::vector<float> vertices;
  std::vector<uint32_t> indices;  // triangles
  int vertexCount() const { return static_cast<int>(vertices.size()) / kFloatsPerVertex; }
};

MeshData BuildPrimitive(PrimitiveType type);
