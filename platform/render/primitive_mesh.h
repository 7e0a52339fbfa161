// Vertex data of the primitive shapes (see mesh_renderer.h for their sizes).
#pragma once

#include "platform/render/mesh_data.h"
#include "platform/render/mesh_renderer.h"

MeshData BuildPrimitive(PrimitiveType type);
