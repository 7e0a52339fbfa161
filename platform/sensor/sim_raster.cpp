/*
 * Casts one ray per pixel from the sensor's origin against the room and then the bodies. The room
 * depends only on geometry and picture size, so its depth, colours and rays stay in a RasterCache,
 * and Rasterize starts each picture as a copy of it. Each capsule is then tested only inside its
 * projected box, and a depth buffer lets the nearest piece win. Rays have z = 1, so the distance t
 * along a ray is also the depth in metres.
 */
#include "platform/sensor/sim_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace nuitrack {

::Vector3 SensorGeometry::RoomToSensor(const ::Vector3& room) const {
  return glm::inverse(tilt) * room;
}

::Vector3 SensorGeometry::SensorToRoom(const ::Vector3& sensor) const { return tilt * sensor; }

::Vector3 SensorGeometry::Project(const ::Vector3& s) const {
  // The lower limit on z avoids a division by zero and a flipped sign behind the sensor; the
  // returned z stays unclamped so callers can tell. With tanHalfH 0.5, the point (0.5, 0, 2) gives
  // x = 0.75.
  float z = std::max(s.z, 1e-4f);
  return {0.5f + 0.5f * s.x / (z * tanHalfH), 0.5f - 0.5f * s.y / (z * tanHalfV), s.z};
}

namespace {

struct Hit {
  float t = std::numeric_limits<float>::infinity();  // distance along the ray (z = t for dz 1)
  const Capsule* capsule = nullptr;
  ::Vector3 normal{0, 0, -1};
};

// A capsule with what the ray test needs of it worked out once.
struct Piece {
  const Capsule* capsule;
  ::Vector3 u;         // a -> b
  ::Vector3 toOrigin;  // -a
  float uu, e, r2;     // u.u, u.(-a), radius squared
};

Piece PieceOf(const Capsule& c) {
  Piece p{&c, c.b - c.a, -c.a, 0, 0, c.radius * c.radius};
  p.uu = glm::dot(p.u, p.u);
  p.e = glm::dot(p.u, p.toOrigin);
  return p;
}

// Ray o + t d (d not normalised) against a capsule; keeps the nearer hit (its normal only when
// asked for).
void HitCapsule(const ::Vector3& d, const Piece& c, bool normal, Hit& best) {
  // Closest approach between the ray from the origin and segment a-b.
  const ::Vector3& a0 = c.capsule->a;
  float a = glm::dot(d, d), b = glm::dot(d, c.u), cc = c.uu;
  float dd = glm::dot(d, c.toOrigin), e = c.e;
  float den = a * cc - b * b;
  // den near zero means a ray parallel to the axis or a capsule whose ends coincide; then end a
  // serves. The clamp keeps the point between the ends, which gives round caps.
  float s = den > 1e-12f ? std::clamp((a * e - b * dd) / den, 0.f, 1.f) : 0.f;
  ::Vector3 p = a0 + s * c.u;  // point on the axis
  // Sphere at p along the ray.
  float tc = glm::dot(p, d) / a;
  ::Vector3 q = tc * d;
  float dist2 = glm::dot(q - p, q - p);
  float r2 = c.r2;
  if (dist2 > r2) return;
  // Half the chord inside the sphere, divided by a because t counts in lengths of d.
  float back = std::sqrt((r2 - dist2) / a);
  float t = tc - back;
  // Drops spheres entered at or behind the origin; on a tie the earlier piece stays.
  if (t <= 0 || t >= best.t) return;
  best.t = t;
  best.capsule = c.capsule;
  if (normal) best.normal = glm::normalize(t * d - p);
}

Color3 Shade(Color3 c, float light) {
  auto f = [&](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * light, 0.f, 255.f)); };
  return {f(c.Red), f(c.Green), f(c.Blue)};
}

struct Box {
  int r0, r1, c0, c1;
};

// The pixels a capsule may cover (empty when it lies behind the sensor).
Box Bounds(const SensorGeometry& g, const Capsule& c, int rows, int cols) {
  Box box{rows, -1, cols, -1};
  for (const ::Vector3& end : {c.a, c.b}) {
    float z = end.z - c.radius;
    // An end whose front is within 5 cm of the sensor, or behind it, has no usable projection, so
    // the whole picture is searched.
    if (z <= 0.05f) return {0, rows - 1, 0, cols - 1};
    for (float sx : {-1.f, 1.f})
      for (float sy : {-1.f, 1.f}) {
        ::Vector3 p = g.Project({end.x + sx * c.radius, end.y + sy * c.radius, z});
        int col = static_cast<int>(std::floor(p.x * cols));
        int row = static_cast<int>(std::floor(p.y * rows));
        box.c0 = std::min(box.c0, col);
        box.c1 = std::max(box.c1, col);
        box.r0 = std::min(box.r0, row);
        box.r1 = std::max(box.r1, row);
      }
  }
  box.r0 = std::max(box.r0 - 1, 0);
  box.c0 = std::max(box.c0 - 1, 0);
  box.r1 = std::min(box.r1 + 1, rows - 1);
  box.c1 = std::min(box.c1 + 1, cols - 1);
  return box;
}

}  // namespace

namespace {

::Vector3 Ray(int r, int c, int rows, int cols, const SensorGeometry& g) {
  // Through the pixel's centre: with 2 columns, column 0 gives u = 0.25 and x = -0.5 * tanHalfH.
  float u = (c + 0.5f) / cols, v = (r + 0.5f) / rows;
  return {(2 * u - 1) * g.tanHalfH, (1 - 2 * v) * g.tanHalfV, 1.f};
}

const ::Vector3 kLight = glm::normalize(::Vector3{0.3f, 0.8f, -0.5f});

// Floor (room y = floorY) or back wall (room z = wallZ), whichever the ray meets first.
void Room(const SensorGeometry& g, const ::Vector3& d, uint16_t& depth, Color3& color) {
  ::Vector3 room = g.SensorToRoom(d);
  // Only a ray that points down meets the floor: floorY -0.85 and room.y -0.5 give t = 1.7. A ray
  // that meets neither surface ends with depth 65535 and the wall's colour.
  float tFloor = room.y < -1e-6f ? g.floorY / room.y : std::numeric_limits<float>::max();
  float tWall = room.z > 1e-6f ? g.wallZ / room.z : std::numeric_limits<float>::max();
  float t = std::min(tFloor, tWall);
  depth = static_cast<uint16_t>(std::clamp(t * d.z * 1000.f, 0.f, 65535.f));
  if (tFloor < tWall) {
    // Squares of half a metre: x = 0.7 and z = 2.6 give 1 + 5, which is even, so the second
    // colour.
    bool check = (static_cast<int>(std::floor(room.x * t * 2)) +
                  static_cast<int>(std::floor(room.z * t * 2))) &
                 1;
    color = Shade(check ? Color3{70, 120, 70} : Color3{60, 105, 60}, 0.95f);
  } else {
    color = Shade(Color3{200, 190, 170}, 0.8f);
  }
}

}  // namespace

void RasterCache::Prepare(const SensorGeometry& g, int r, int c) {
  if (r == rows && c == cols && std::memcmp(&g, &geometry, sizeof g) == 0) return;
  rows = r;
  cols = c;
  geometry = g;
  depth.resize(size_t(r) * c);
  color.resize(size_t(r) * c);
  rays.resize(size_t(r) * c);
  for (int i = 0; i < r; ++i)
    for (int j = 0; j < c; ++j) {
      const size_t k = size_t(i) * c + j;
      rays[k] = Ray(i, j, r, c, g);
      Room(g, rays[k], depth[k], color[k]);
    }
}

void Rasterize(const SensorGeometry& g, const std::vector<Capsule>& capsules, int rows, int cols,
               uint16_t* depth, uint16_t* ids, Color3* color, RasterCache& cache) {
  cache.Prepare(g, rows, cols);
  const size_t n = size_t(rows) * cols;
  if (depth) std::copy(cache.depth.begin(), cache.depth.end(), depth);
  if (color) std::copy(cache.color.begin(), cache.color.end(), color);
  if (ids) std::fill(ids, ids + n, uint16_t{0});
  // Starts at infinity, not at the room's depth, so a body shows even where the floor or wall is
  // nearer.
  cache.zbuffer.assign(n, std::numeric_limits<float>::infinity());
  const bool normals = color != nullptr;
  for (const Capsule& cap : capsules) {
    const Piece piece = PieceOf(cap);
    Box b = Bounds(g, cap, rows, cols);
    for (int r = b.r0; r <= b.r1; ++r)
      for (int c = b.c0; c <= b.c1; ++c) {
        size_t i = size_t(r) * cols + c;
        Hit h;
        // Seeded with the pixel's nearest depth so far, so h.capsule is set only by a nearer hit.
        h.t = cache.zbuffer[i];
        HitCapsule(cache.rays[i], piece, normals, h);
        if (!h.capsule) continue;
        cache.zbuffer[i] = h.t;
        if (depth) depth[i] = static_cast<uint16_t>(std::clamp(h.t * 1000.f, 0.f, 65535.f));
        if (ids) ids[i] = cap.user;
        if (color)
          color[i] = Shade(cap.color, 0.45f + 0.55f * std::max(0.f, glm::dot(h.normal, kLight)));
      }
  }
}

}  // namespace nuitrack
