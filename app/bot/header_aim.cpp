#include "app/bot/header_aim.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bodies/head_for_vico_vr_less_mode.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "scenes/player_rig.h"

namespace {

constexpr float kMaxContactSeconds = 2.f;
constexpr float kMaxFlightSeconds = 4.f;
constexpr float kShortCost = 1000.f;
constexpr float kLatePerSecond = 0.5f;  // cost of the flight's time: a slow ball is easier to stop

// The vector helpers' sums, inlined: the searches below call them some million times a ball.
inline float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
inline float SqrLength(const Vector3& v) { return glm::dot(v, v); }
inline float Length(const Vector3& v) { return std::sqrt(glm::dot(v, v)); }

// One contact of the ball along `n` (pointing away from what it meets, which stands still).
// A ball that turns starts to roll once the grip has taken 2/7 of its sliding speed.
Vector3 Bounce(const Vector3& v, const Vector3& n, float bounce, float friction, bool turns) {
  const float vn = Dot(v, n);
  if (vn >= 0) return v;
  const float kept = -vn > Physics::kBounceThreshold ? -bounce * vn : 0.f;
  const Vector3 tangent = v - vn * n;
  const float slide = Length(tangent);
  Vector3 out = tangent + kept * n;
  if (slide > 1e-6f) {
    const float grip = std::min(friction * (kept - vn), (turns ? 2.f / 7.f : 1.f) * slide);
    out -= tangent * (grip / slide);
  }
  return out;
}

// The physics world's integration: the velocity first, then the position.
void Advance(const HeaderWorld& w, HeaderBall& b) {
  b.velocity += w.gravity * w.step;
  b.position += b.velocity * w.step;
}

// The ball's flight before it meets anything: its state at the start of each physics step
// and the time then (summed as the step loop sums it).
struct FlightStep {
  float t;
  HeaderBall ball;
};

void Flight(const HeaderWorld& w, const HeaderBall& ball, std::vector<FlightStep>& out) {
  out.clear();
  HeaderBall b = ball;
  for (float t = 0; t < kMaxContactSeconds; t += w.step) {
    out.push_back({t, b});
    Advance(w, b);
  }
}

// The first step of the flight that finds the head; a step finds the contact on the positions
// it starts with and solves it on the velocity that gravity has already changed.
std::optional<HeadedBall> MeetHead(const HeaderWorld& w, const std::vector<FlightStep>& flight,
                                   const Vector3& head) {
  const float reach = w.ballRadius + w.headRadius;
  const float near = reach * reach * 1.001f;  // the exact test below decides
  for (const FlightStep& s : flight) {
    const Vector3 off = s.ball.position - head;
    if (SqrLength(off) >= near || Length(off) >= reach) continue;
    Vector3 v = s.ball.velocity + w.gravity * w.step;
    v = Bounce(v, Vec3::Normalized(off), w.headBounce, w.headFriction, w.ballTurns);
    HeadedBall out;
    out.ball.position = s.ball.position + v * w.step;
    out.ball.velocity = {v.x * 2.5f, v.y * 1.4f, v.z * 2.5f};
    out.seconds = s.t + w.step;
    return out;
  }
  return std::nullopt;
}

}  // namespace

std::optional<HeadedBall> PredictHeader(const HeaderWorld& w, const HeaderBall& ball,
                                        const Vector3& head) {
  std::vector<FlightStep> flight;
  Flight(w, ball, flight);
  return MeetHead(w, flight, head);
}

float MissCost(const HeaderWorld& w, const HeaderBall& headed, const Vector3& target,
               float heightTolerance, float above) {
  Vector3 across = target - headed.position;
  across.y = 0;
  const float distance = Length(across);
  if (distance < 1e-3f) return 0;
  const Vector3 forward = across / distance;
  const Vector3 side = Vec3::Cross(Vec3::up, forward);
  const float floorY = w.grassY + w.ballRadius;
  HeaderBall b = headed;
  float gone = 0;
  for (float t = 0; t < kMaxFlightSeconds; t += w.step) {
    const float late = kLatePerSecond * t;
    if (late * late > above) return late * late;  // arriving now or later costs more
    Advance(w, b);
    if (b.position.y < floorY && b.velocity.y < 0) {
      b.position.y = floorY;
      b.velocity = Bounce(b.velocity, Vec3::up, w.grassBounce, w.grassFriction, w.ballTurns);
    }
    gone = Dot(b.position - headed.position, forward);
    if (gone >= distance) {
      const float sideways = Dot(b.position - target, side);
      const float high = std::max(0.f, std::fabs(b.position.y - target.y) - heightTolerance);
      return sideways * sideways + high * high + late * late;
    }
  }
  return kShortCost + (distance - gone) * (distance - gone);
}

std::optional<HeaderAim> BestHead(const HeaderWorld& w, const HeaderBall& ball,
                                  const std::vector<Vector3>& heads, const Vector3& target,
                                  float heightTolerance) {
  thread_local std::vector<FlightStep> flight;  // kept from ball to ball
  Flight(w, ball, flight);
  std::optional<HeaderAim> best;
  for (size_t i = 0; i < heads.size(); ++i) {
    std::optional<HeadedBall> headed = MeetHead(w, flight, heads[i]);
    if (!headed) continue;
    // Only a cost below the best so far matters: the search stops once it cannot be.
    const float above = best ? best->cost : std::numeric_limits<float>::infinity();
    const float cost = MissCost(w, headed->ball, target, heightTolerance, above);
    if (!best || cost < best->cost) best = HeaderAim{i, cost, headed->seconds};
  }
  return best;
}

// --- the scene's side ---------------------------------------------------------------------

SphereCollider* HeadCollider() {
  for (SphereCollider* c : FindObjectsOfType<SphereCollider>())
    if (c->isActiveAndEnabled() && !c->isTrigger() && c->gameObject()->tag == "Head") return c;
  return nullptr;
}

HeaderWorld HeaderWorldOf(const SphereCollider& ball, const SphereCollider& head) {
  HeaderWorld w;
  w.step = Engine::Current().time().fixedDeltaTime;
  w.gravity = Physics::gravity();
  w.ballRadius = ball.radius();
  if (const Rigidbody* rb = ball.attachedRigidbody()) w.ballTurns = !rb->freezeRotation();
  w.headRadius = head.radius();
  w.headBounce = PhysicMaterial::CombinedBounciness(ball.material(), head.material());
  w.headFriction = PhysicMaterial::CombinedFriction(ball.material(), head.material());
  w.grassY = PitchLayout::kGrassY;
  PhysicMaterial grass;
  if (GameObject* g = GameObject::Find("Grass"))
    if (auto* box = g->GetComponent<BoxCollider>()) grass = box->material();
  w.grassBounce = PhysicMaterial::CombinedBounciness(ball.material(), grass);
  w.grassFriction = PhysicMaterial::CombinedFriction(ball.material(), grass);
  return w;
}

void HeadMoves(const SphereCollider& head, const Vector3& target, std::vector<HeadMove>& out) {
  out.clear();
  const Vector3 at = head.transform()->position();
  if (auto* riding = head.GetComponent<HeadForVicoVRLessMode>(); riding && riding->Camera) {
    const Vector3 camera = riding->Camera->position();
    const Vector3 to = target - camera;
    const float yaw0 = std::atan2(to.x, to.z);
    for (float yaw = -60; yaw <= 60; yaw += 4)
      for (float pitch = -50; pitch <= 30; pitch += 4) {
        const float y = yaw0 + glm::radians(yaw), p = glm::radians(pitch);
        const Vector3 gaze{std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p)};
        const Vector3 h = camera + Quat::LookRotation(gaze) * Vector3{0, 0.15f, riding->offset};
        out.push_back({h, gaze, Vec3::zero});
      }
    return;
  }
  for (float dx = -0.3f; dx <= 0.301f; dx += 0.02f)
    for (float dz = -0.3f; dz <= 0.301f; dz += 0.02f)
      out.push_back({at + Vector3{dx, 0, dz}, Vec3::zero, {dx, 0, dz}});
}
