// Shader programs from GLSL sources.
#pragma once

#include "platform/render/gl.h"

// Compiles and links a vertex and a fragment shader; throws std::runtime_error with the
// driver's log on failure.
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource);
