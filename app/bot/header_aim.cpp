#include "app/bot/header_aim.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// The steps of the flight that pass near enough to meet one of the heads: those within reach
// of the sphere round all of them (and a millimetre more, for the sums' rounding).
void NearHeads(const HeaderWorld& w, const std::vector<FlightStep>& flight,
               const std::vector<Vector3>& heads, std::vector<FlightStep>& out) {
  out.clear();
  if (heads.empty()) return;
  Vector3 low = heads[0], high = heads[0];
  for (const Vector3& h : heads) {
    low = glm::min(low, h);
    high = glm::max(high, h);
  }
  const Vector3 middle = (low + high) * 0.5f;
  float spread = 0;
  for (const Vector3& h : heads) spread = std::max(spread, SqrLength(h - middle));
  const float near = std::sqrt(spread) + w.ballRadius + w.headRadius + 1e-3f;
  for (const FlightStep& s : flight)
    if (SqrLength(s.ball.position - middle) < near * near) out.push_back(s);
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

// The target as the headed ball sees it: the way to it over the ground, the way across, and
// how far it is.
struct Toward {
  Vector3 forward{0.f}, side{0.f};
  float distance = 0;
};
Toward TowardOf(const HeaderBall& headed, const Vector3& target) {
  Vector3 across = target - headed.position;
  across.y = 0;
  Toward to;
  to.distance = Length(across);
  if (to.distance < 1e-3f) return to;
  to.forward = across / to.distance;
  to.side = Vec3::Cross(Vec3::up, to.forward);
  return to;
}

// The least a headed ball's flight can cost. The grass only slows the ball along its way, so
// its path over the ground is the straight line it starts on, never faster than at first: how
// far aside it crosses the target's plane, and how soon at best, are known before it is
// followed.
float LeastCost(const HeaderWorld& w, const HeaderBall& headed, const Toward& to) {
  if (to.distance < 1e-3f) return 0;
  const Vector3 flat{headed.velocity.x, 0, headed.velocity.z};
  const float ahead = Dot(flat, to.forward);
  if (ahead <= 0) return kShortCost;  // it never gets there
  const float sideways = to.distance * Dot(flat, to.side) / ahead;
  const float late = kLatePerSecond * std::max(0.f, to.distance / ahead - w.step);
  return std::min(sideways * sideways + late * late, kShortCost);
}

// Whether a flight that costs at least `least` surely costs more than `above` (with a margin:
// the sums' rounding does not decide).
bool Beyond(float least, float above) { return least > above * 1.001f + 1e-4f; }

// A head place that meets the ball, by the least its header can cost (the first place given
// of equal ones comes first). `headed` is its entry in the headed balls.
struct Candidate {
  float least;
  uint32_t index, headed;
  bool operator<(const Candidate& o) const {
    return least < o.least || (least == o.least && index < o.index);
  }
};

}  // namespace

std::optional<HeadedBall> PredictHeader(const HeaderWorld& w, const HeaderBall& ball,
                                        const Vector3& head) {
  std::vector<FlightStep> flight;
  Flight(w, ball, flight);
  return MeetHead(w, flight, head);
}

float MissCost(const HeaderWorld& w, const HeaderBall& headed, const Vector3& target,
               float heightTolerance, float above) {
  const Toward to = TowardOf(headed, target);
  if (to.distance < 1e-3f) return 0;
  if (const float least = LeastCost(w, headed, to); Beyond(least, above)) return least;
  const float distance = to.distance;
  const Vector3& forward = to.forward;
  const Vector3& side = to.side;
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
  thread_local std::vector<FlightStep> flight, near;  // kept from ball to ball
  Flight(w, ball, flight);
  NearHeads(w, flight, heads, near);
  if (near.empty()) return std::nullopt;
  // The places that meet the ball, the most promising first: once the least cost of the next
  // is beyond the best found, so are all the rest. Equal costs go to the first place given.
  // Only the first few are ever taken, so they come off a heap rather than a sorted list.
  thread_local std::vector<Candidate> candidates;
  thread_local std::vector<HeadedBall> headed;
  candidates.clear();
  headed.clear();
  for (size_t i = 0; i < heads.size(); ++i)
    if (std::optional<HeadedBall> h = MeetHead(w, near, heads[i])) {
      const float least = LeastCost(w, h->ball, TowardOf(h->ball, target));
      candidates.push_back({least, uint32_t(i), uint32_t(headed.size())});
      headed.push_back(*h);
    }
  auto later = [](const Candidate& a, const Candidate& b) { return b < a; };
  std::make_heap(candidates.begin(), candidates.end(), later);
  std::optional<HeaderAim> best;
  for (auto end = candidates.end(); end != candidates.begin(); --end) {
    std::pop_heap(candidates.begin(), end, later);
    const Candidate& c = *(end - 1);
    if (best && Beyond(c.least, best->cost)) break;
    const HeadedBall& h = headed[c.headed];
    const float above = best ? best->cost : std::numeric_limits<float>::infinity();
    const float cost = MissCost(w, h.ball, target, heightTolerance, above);
    if (!best || cost < best->cost || (cost == best->cost && c.index < best->index))
      best = HeaderAim{c.index, cost, h.seconds};
  }
  return best;
}

// --- the scene's side ---------------------------------------------------------------------

SphereCollider* HeadCollider() {
  thread_local std::vector<SphereCollider*> found;  // kept from call to call
  FindObjectsOfType(found);
  for (SphereCollider* c : found)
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
