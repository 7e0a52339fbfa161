/*
 * Builds the grass, net and stand geometry as vertex data around each object's own centre. Each
 * public function fills a local MeshBuilder and moves its MeshData out as a shared const mesh, so
 * all geometry has to be added before that last move. Colour comes from texture coordinates: plain
 * surfaces give every corner the same uv and so read one spot of the picture, while turf, net and
 * crowd span a range. These coordinates must keep matching the layout that PitchTextures paints.
 * Markings are worked out in world x and z and shifted into the grass's frame only as vertices are
 * added.
 */
#include "scenes/pitch_meshes.h"

#include <algorithm>
#include <cmath>

#include "platform/render/mesh_builder.h"
#include "scenes/pitch.h"
#include "scenes/pitch_textures.h"
#include "scenes/player_rig.h"

namespace PitchMeshes {
namespace {
using namespace PitchLayout;
constexpr float kPi = 3.14159265358979f;
constexpr float kLine = 0.12f;          // marking width
constexpr float kLineLift = 0.006f;     // over the grass, clear of its depth
constexpr float kAreaFromPost = 16.5f;  // penalty area: its depth and its reach beyond a post
constexpr float kGoalAreaFromPost = 5.5f;
constexpr float kSpotDistance = 11.f;
constexpr float kArcRadius = 9.15f;

// Markings on a flat top at height y, in the grass's local frame (world minus `centre`),
// kept within `half` of the grass.
struct Markings {
  MeshBuilder& b;
  Vector3 centre;
  Vector2 half;
  float y;

  Vector3 Local(float x, float z) const { return {x - centre.x, y, z - centre.z}; }
  bool Inside(float x, float z) const {
    return std::fabs(x - centre.x) <= half.x && std::fabs(z - centre.z) <= half.y;
  }
  void Line(Vector2 from, Vector2 to) {
    Vector2 d = to - from;
    const float len = glm::length(d);
    // A zero-length line has no direction to divide by; Arc also relies on this to draw nothing
    // when its angle shrinks to 0.
    if (len <= 0.f) return;
    // Perpendicular to the line and half the marking width long: a line along x gets side = (0,
    // 0.06), so it spreads 0.06 m to both sides in z. The ends are not extended.
    const Vector2 side = Vector2{-d.y, d.x} / len * (kLine / 2);
    const Vector2 a = from - side, b2 = to - side, c = to + side, e = from + side;
    b.Quad(Local(a.x, a.y), Local(b2.x, b2.y), Local(c.x, c.y), Local(e.x, e.y), {0, 1, 0},
           PitchTextures::kMarkingUv, PitchTextures::kMarkingUv);
  }
  void Disc(Vector2 at, float radius) {
    const uint32_t mid = b.Vertex(Local(at.x, at.y), {0, 1, 0}, PitchTextures::kMarkingUv);
    constexpr int kSteps = 16;
    for (int i = 0; i < kSteps; ++i) {
      auto rim = [&](int k) {
        const float a = 2 * kPi * static_cast<float>(k) / kSteps;
        return b.Vertex(Local(at.x + radius * std::cos(a), at.y + radius * std::sin(a)), {0, 1, 0},
                        PitchTextures::kMarkingUv);
      };
      b.Tri(mid, rim(i), rim(i + 1));
    }
  }
  // The arc of `radius` round `at` where it lies beyond z = `beyond` (towards +z).
  void Arc(Vector2 at, float radius, float beyond) {
    // Half the arc's angle, measured from +z. For the penalty arc, (16.5 - 11) / 9.15 = 0.601
    // gives about 53 degrees to each side. The clamp keeps acos defined: a limit beyond the circle
    // gives 0 (no arc), one wholly behind it gives the full circle.
    const float reach = std::acos(std::clamp((beyond - at.y) / radius, -1.f, 1.f));
    constexpr int kSteps = 40;
    for (int i = 0; i < kSteps; ++i) {
      auto point = [&](int k) {
        const float a = -reach + 2 * reach * static_cast<float>(k) / kSteps;
        return Vector2{at.x + radius * std::sin(a), at.y + radius * std::cos(a)};
      };
      Line(point(i), point(i + 1));
    }
  }
};

void GoalEndMarkings(Markings& m) {
  // Used as a world x on both sides of 0, so the markings fit grass that is centred on x = 0.
  const float edgeX = m.half.x - 0.2f;
  const float z0 = kGoalLineZ;  // the pitch lies on the +z side of the goal line
  m.Line({-edgeX, z0}, {edgeX, z0});
  const float goalArea = Pitch::kGoalHalfWidth + kGoalAreaFromPost;
  m.Line({goalArea, z0}, {goalArea, z0 + kGoalAreaFromPost});
  m.Line({-goalArea, z0}, {-goalArea, z0 + kGoalAreaFromPost});
  m.Line({-goalArea, z0 + kGoalAreaFromPost}, {goalArea, z0 + kGoalAreaFromPost});
  const float area = Pitch::kGoalHalfWidth + kAreaFromPost;
  const float areaZ = z0 + kAreaFromPost;
  // On grass too narrow for the penalty area its side lines are left out, and the front line below
  // is cut at edgeX instead.
  if (m.Inside(area, z0)) {
    m.Line({area, z0}, {area, areaZ});
    m.Line({-area, z0}, {-area, areaZ});
  }
  m.Line({-std::min(area, edgeX), areaZ}, {std::min(area, edgeX), areaZ});
  m.Disc({0, z0 + kSpotDistance}, 0.11f);
  m.Arc({0, z0 + kSpotDistance}, kArcRadius, areaZ);
}
}  // namespace

std::shared_ptr<const MeshData> Grass(const Vector3& centre, const Vector3& size) {
  MeshBuilder b;
  const Vector3 h = size / 2.f;
  // Takes local coordinates; adding the half size turns them into distances from the corner, as
  // GrassUv expects.
  auto uv = [&](float x, float z) {
    return PitchTextures::GrassUv(x + h.x, z + h.z, size.x, size.z);
  };
  b.Quad({-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 1, 0},
         uv(-h.x, -h.z), uv(h.x, h.z));
  // The sides, in the grass's colour at its near edge.
  const Vector2 side = uv(0, -h.z + 0.5f);
  // Four sides only: the underside gets no face. All four reuse one uv, so they show a single flat
  // green.
  b.Quad({-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 0, -1},
         side, side);
  b.Quad({h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {0, 0, 1}, side,
         side);
  b.Quad({h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {1, 0, 0}, side,
         side);
  b.Quad({-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {-1, 0, 0},
         side, side);
  Markings m{b, centre, {h.x, h.z}, h.y + kLineLift};
  GoalEndMarkings(m);
  return std::make_shared<const MeshData>(std::move(b.m));
}

std::shared_ptr<const MeshData> NetPanel(const Vector3& size, const Vector3& inward) {
  // Two axes across the face: u along the ground where there is one, v the other.
  const Vector3 n = glm::normalize(inward);
  // Picks a world axis lying in the face, so that the cross product below is never zero: x for
  // panels facing up, down or along z, and z for panels facing along x.
  const Vector3 u = std::fabs(n.y) > 0.5f   ? Vector3{1, 0, 0}
                    : std::fabs(n.x) > 0.5f ? Vector3{0, 0, 1}
                                            : Vector3{1, 0, 0};
  const Vector3 v = glm::cross(n, u);
  const Vector3 h = size / 2.f;
  const float du = std::fabs(glm::dot(u, h)), dv = std::fabs(glm::dot(v, h));
  const Vector3 face = n * std::fabs(glm::dot(n, h));
  // A side of 2.4 m gives 2.4 / 0.12 = 20 repeats, which needs the net texture's Repeat wrap. A
  // side that is no whole multiple ends in a part of a hole.
  const Vector2 repeats = Vector2{2 * du, 2 * dv} / PitchTextures::kNetMesh;
  MeshBuilder b;
  b.Quad(face - u * du - v * dv, face + u * du - v * dv, face + u * du + v * dv,
         face - u * du + v * dv, n, {0, 0}, repeats);
  return std::make_shared<const MeshData>(std::move(b.m));
}

std::shared_ptr<const MeshData> BoardAndStand(const Vector3& size, const Vector3& outward) {
  using PitchTextures::kBoardUv;
  using PitchTextures::kConcreteUv;
  MeshBuilder b;
  const Vector3 h = size / 2.f;
  b.Box(-h, h, kBoardUv);
  const Vector3 o = glm::normalize(outward);
  const Vector3 up{0, 1, 0};
  // Needs a horizontal `outward`; a vertical one would make this zero and collapse the stand.
  const Vector3 a = glm::cross(up, o);  // along the board
  // The stand runs 2 m past the board at both ends.
  const float half = std::fabs(glm::dot(a, h)) + 2.f;
  const float ground = -h.y - 0.3f;  // a little below the grass
  auto at = [&](float s, float out, float height) {
    return a * s + o * (std::fabs(glm::dot(o, h)) + out) + up * height;
  };
  // Front wall, tiers and back wall (out: metres behind the board, height over its centre).
  constexpr float kWall = 1.2f, kDepth = 12.f, kTop = 9.2f, kBack = 10.4f;
  const Vector3 towardPitch = -o;
  b.Quad(at(-half, 0.6f, ground), at(half, 0.6f, ground), at(half, 0.6f, kWall),
         at(-half, 0.6f, kWall), towardPitch, kConcreteUv, kConcreteUv);
  const Vector3 slope = glm::normalize(glm::cross(a, at(0, kDepth, kTop) - at(0, 0.6f, kWall)));
  // With a horizontal `outward` the cross product points down and away from the pitch, so the
  // negated vector is the one taken here, lighting the tiers from the side the player sees.
  const Vector3 tiers = glm::dot(slope, towardPitch) > 0 ? slope : -slope;
  // The tiers climb 8 m over a depth of 12 m. The v range stops at 66 / 72, the top of the crowd
  // rows, so the colour patches above stay out of view; the crowd is stretched once over the whole
  // length.
  b.Quad(at(-half, 0.6f, kWall), at(half, 0.6f, kWall), at(half, 0.6f + kDepth, kTop),
         at(-half, 0.6f + kDepth, kTop), tiers, {0, 0},
         {1, static_cast<float>(PitchTextures::kCrowdRows) / PitchTextures::kStadiumHeight});
  b.Quad(at(-half, 0.6f + kDepth, kTop), at(half, 0.6f + kDepth, kTop),
         at(half, 0.6f + kDepth, kBack), at(-half, 0.6f + kDepth, kBack), towardPitch, kConcreteUv,
         kConcreteUv);
  return std::make_shared<const MeshData>(std::move(b.m));
}

}  // namespace PitchMeshes
