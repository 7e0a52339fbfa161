// Rasterises the simulated bodies into the sensor's pictures: a depth picture with the user
// id of each pixel, and a shaded colour picture. Bodies are capsules between joints; the room
// behind them is a floor and a back wall.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/vecmath.h"
#include "platform/sensor/nuitrack.h"

namespace nuitrack {

// The sensor's place and lens: room frame -> sensor frame and the projection.
struct SensorGeometry {
  Quaternion tilt{1, 0, 0, 0};  // sensor axes in the room (sensor = tilt^-1 * room)
  float floorY = -0.85f;        // room frame, metres
  float wallZ = 5.0f;           // back wall, metres from the sensor
  float tanHalfH = 0.5f, tanHalfV = 0.4f;

  ::Vector3 RoomToSensor(const ::Vector3& room) const;  // metres
  ::Vector3 SensorToRoom(const ::Vector3& sensor) const;
  // x and y as fractions of the picture (y from the top), z unchanged.
  ::Vector3 Project(const ::Vector3& sensor) const;
};

// One body piece: a capsule from a to b (sensor frame, metres) with its user and colour.
struct Capsule {
  ::Vector3 a, b;
  float radius;
  uint16_t user;
  Color3 color;
};

// The room behind the bodies for one picture size, kept between frames.
struct RasterCache {
  int rows = 0, cols = 0;
  SensorGeometry geometry;
  std::vector<uint16_t> depth;
  std::vector<Color3> color;
  std::vector<float> zbuffer;
  std::vector<::Vector3> rays;  // each pixel's ray (z = 1), row by row
  void Prepare(const SensorGeometry& g, int rows, int cols);
};

// Fills depth (millimetres), ids (user per pixel) and color of rows x cols pixels; each may be
// null.
void Rasterize(const SensorGeometry& g, const std::vector<Capsule>& capsules, int rows, int cols,
               uint16_t* depth, uint16_t* ids, Color3* color, RasterCache& cache);

}  // namespace nuitrack
