// The sky behind a scene whose camera clears to its skybox: a gradient from the camera's
// background colour at the zenith to a pale haze at the horizon, a glow round the sun, and a
// dim ground below the horizon, coloured per vertex of a dome round the eye. Needs a current
// OpenGL 3.3 core context for its whole life.
#pragma once

#include "platform/math/vecmath.h"
#include "platform/render/color.h"

class SkyPass {
 public:
  SkyPass();
  ~SkyPass();
  SkyPass(const SkyPass&) = delete;
  SkyPass& operator=(const SkyPass&) = delete;

  struct Look {
    Color zenith;    // the camera's background colour
    Vector3 sunDir;  // the way the light shines
    Color sunColor;
  };
  // Fills the pixels of the bound viewport that nothing has drawn on yet (depth still at the
  // far plane); writes no depth. `viewProj` is the picture's view and projection.
  void Draw(const Matrix4x4& viewProj, const Vector3& eye, const Look& look);

 private:
  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0;
  int count_ = 0;
  int viewProj_ = -1, eye_ = -1, zenith_ = -1, sunDir_ = -1, sunColor_ = -1;
};
