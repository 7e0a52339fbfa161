// Vertex data of a mesh: the primitive shapes and meshes built in code.
#pragma once

#include <cstdint>
#include <vector>

struct MeshData {
  // Per vertex: position xyz, normal xyz, texture uv.
  static constexpr int kFloatsPerVertex = 8;
  std::vector<float> vertices;
  std::vector<uint32_t> indices;  // triangles
  int vertexCount() const { return static_cast<int>(vertices.size()) / kFloatsPerVertex; }
};
