/*
 * Draws the sky as a dome mesh that the constructor uploads once; Draw sets the uniforms and
 * issues one indexed call. The vertex shader moves the dome with the eye and computes the colour,
 * which the fragment shader passes on. Draw belongs after the solid scene, whose nearer depths
 * then hide the dome, and it relies on the caller to have depth testing enabled.
 */
#include "platform/render/sky_pass.h"

#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/render/gl.h"
#include "platform/render/gl_program.h"

namespace {
// A dome of unit directions round the eye, at the far plane, coloured per vertex: the rings
// crowd near the horizon, where the colour changes fastest.
const char* kSkyVs = R"(#version 330 core
layout(location = 0) in vec3 aDir;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec3 vColor;
void main() {
  vec4 clip = uViewProj * vec4(uEye + aDir, 1.0);
  gl_Position = clip.xyww;
  vec3 dir = normalize(aDir);
  float light = clamp(dot(uZenith, vec3(0.3, 0.5, 0.2)) * 3.0, 0.15, 1.0);
  vec3 horizon = mix(uZenith, vec3(0.86, 0.9, 0.94), 0.6 * light);
  vec3 ground = mix(horizon, vec3(0.16, 0.26, 0.15) * light, 0.7);
  vec3 c;
  if (dir.y >= 0.0) {
    c = mix(horizon, uZenith * 0.85, pow(dir.y, 0.45));
  } else {
    c = mix(horizon, ground, smoothstep(0.0, 0.06, -dir.y));
  }
  float sun = max(dot(dir, -uSunDir), 0.0);
  vColor = c + uSunColor * 0.25 * pow(sun, 24.0) * light;
}
)";
const char* kSkyFs = R"(#version 330 core
in vec3 vColor;
out vec4 outColor;
void main() { outColor = vec4(vColor, 1.0); }
)";

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 48;
// Ring elevations, degrees, from the nadir to the zenith.
constexpr float kRings[] = {-90, -30, -10, -4, -2, -1, 0,  1,  2, 4,
                            7,   11,  16,  23, 32, 44, 60, 75, 90};
// The list includes elevation 0, so a ring lies on the horizon, where the shader changes from its
// sky to its ground formula.
constexpr int kRingCount = sizeof kRings / sizeof kRings[0];
}  // namespace

SkyPass::SkyPass() {
  program_ = LinkProgram(kSkyVs, kSkyFs);
  // Locations stay fixed once a program is linked, so one lookup serves every Draw.
  viewProj_ = glGetUniformLocation(program_, "uViewProj");
  eye_ = glGetUniformLocation(program_, "uEye");
  zenith_ = glGetUniformLocation(program_, "uZenith");
  sunDir_ = glGetUniformLocation(program_, "uSunDir");
  sunColor_ = glGetUniformLocation(program_, "uSunColor");
  std::vector<float> dirs;
  for (float ring : kRings) {
    const float e = ring * kPi / 180.f;
    // Each ring ends with a copy of its first direction, 49 vertices in all, so the indices below
    // need no wrap-around.
    for (int s = 0; s <= kSegments; ++s) {
      const float a = 2.f * kPi * static_cast<float>(s) / kSegments;
      // At elevation 60 degrees the height is 0.87 and the ring's radius 0.5, which keeps the
      // direction at unit length.
      dirs.insert(dirs.end(), {std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a)});
    }
  }
  std::vector<uint32_t> indices;
  const uint32_t stride = kSegments + 1;
  for (uint32_t r = 0; r + 1 < kRingCount; ++r)
    for (uint32_t s = 0; s < kSegments; ++s) {
      // a + stride is the vertex above a on the next ring. 18 bands of 48 cells with 6 indices
      // each make 5184.
      const uint32_t a = r * stride + s;
      indices.insert(indices.end(), {a, a + stride, a + 1, a + 1, a + stride, a + stride + 1});
    }
  count_ = static_cast<int>(indices.size());
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(float)), dirs.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &ebo_);
  // Bound while vao_ is bound, so the vertex array remembers the index buffer and Draw need not
  // bind it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glBindVertexArray(0);
}

SkyPass::~SkyPass() {
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ebo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

void SkyPass::Draw(const Matrix4x4& viewProj, const Vector3& eye, const Look& look) {
  glUseProgram(program_);
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3f(eye_, eye.x, eye.y, eye.z);
  glUniform3f(zenith_, look.zenith.r, look.zenith.g, look.zenith.b);
  glUniform3f(sunDir_, look.sunDir.x, look.sunDir.y, look.sunDir.z);
  glUniform3f(sunColor_, look.sunColor.r, look.sunColor.g, look.sunColor.b);
  glDepthMask(GL_FALSE);
  // The shader sets z to w, which puts the dome at depth 1, the same as a depth buffer cleared to
  // 1. GL_LESS would reject it there.
  glDepthFunc(GL_LEQUAL);
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  // Depth clears obey this mask too, so leaving it off would stop a later clear from working.
  glDepthMask(GL_TRUE);
}
