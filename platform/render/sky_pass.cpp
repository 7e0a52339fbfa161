#include "platform/render/sky_pass.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl.h"
#include "platform/render/gl_program.h"

namespace {
// One triangle over the whole viewport; each pixel's world ray from the inverse view.
const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 outColor;
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uEye);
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
  c += uSunColor * (0.25 * pow(sun, 24.0) + 0.6 * pow(sun, 900.0)) * light;
  outColor = vec4(c, 1.0);
}
)";
}  // namespace

SkyPass::SkyPass() {
  program_ = LinkProgram(kSkyVs, kSkyFs);
  invViewProj_ = glGetUniformLocation(program_, "uInvViewProj");
  eye_ = glGetUniformLocation(program_, "uEye");
  zenith_ = glGetUniformLocation(program_, "uZenith");
  sunDir_ = glGetUniformLocation(program_, "uSunDir");
  sunColor_ = glGetUniformLocation(program_, "uSunColor");
  glGenVertexArrays(1, &vao_);
}

SkyPass::~SkyPass() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

void SkyPass::Draw(const Matrix4x4& viewProj, const Vector3& eye, const Look& look) {
  const Color& zenith = look.zenith;
  const Vector3& sunDir = look.sunDir;
  const Color& sunColor = look.sunColor;
  glUseProgram(program_);
  const Matrix4x4 inv = glm::inverse(viewProj);
  glUniformMatrix4fv(invViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3f(eye_, eye.x, eye.y, eye.z);
  glUniform3f(zenith_, zenith.r, zenith.g, zenith.b);
  glUniform3f(sunDir_, sunDir.x, sunDir.y, sunDir.z);
  glUniform3f(sunColor_, sunColor.r, sunColor.g, sunColor.b);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}
