#include "app/bot/arcade_shots.h"

#include <cmath>

#include "app/bot/bot_steps.h"
#include "ball/ball_manager.h"
#include "bodies/humanoid_inv_kinematic.h"
#include "bodies/ragdoll_activator.h"
#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "scenes/pitch.h"
#include "scenes/player_rig.h"

namespace {
// A standing figure's body, around its upright axis: the hips and the chest, not the gap
// between the feet.
constexpr float kBodyHalfWidth = 0.15f;
constexpr float kBodyLow = 0.3f, kBodyHigh = 1.5f;  // above the grass

// Whether the ball's centre is inside the zone beside the figure (the trigger under its parent):
// the ball is then well into it, not only grazing an edge.
bool InZoneBeside(const HumanoidInvKinematic* f, const Vector3& ball) {
  const Transform* parent = f->transform()->parent();
  if (!parent) return false;
  for (int i = 0; i < parent->childCount(); ++i) {
    const Transform* child = parent->GetChild(i);
    if (!child->gameObject()->CompareTag("GoalKeeperTrigger")) continue;
    const auto* box = child->gameObject()->GetComponent<BoxCollider>();
    if (!box || !box->enabled()) continue;
    const Vector3 d = ball - child->position();
    const Vector3 half = box->size() * 0.5f;
    if (std::fabs(d.x) < half.x && std::fabs(d.y) < half.y && std::fabs(d.z) < half.z) return true;
  }
  return false;
}

bool Standing(const HumanoidInvKinematic* f) {
  const auto* ragdoll = f->GetComponent<RagdollActivator>();
  return ragdoll && !ragdoll->ragdoll.empty() && ragdoll->ragdoll[0] &&
         ragdoll->ragdoll[0]->isKinematic();
}

const char* YesNo(bool b) { return b ? "Y" : "N"; }
}  // namespace

ArcadeShots::ArcadeShots() {
  BallManager::GoalEvent.Subscribe(this, [this] {
    if (shot_.open) shot_.goal = true;
  });
  BallManager::KeeperTouchEvent.Subscribe(this, [this](bool wall) {
    if (!shot_.open) return;
    (wall ? shot_.wallTouch : shot_.keeperTouch) = true;
  });
}

ArcadeShots::~ArcadeShots() {
  BallManager::GoalEvent.Unsubscribe(this);
  BallManager::KeeperTouchEvent.Unsubscribe(this);
}

void ArcadeShots::Begin(BallManager* ball) {
  Close();
  ball_ = ball;
  last_ = ball->transform()->position();
  shot_ = {};
  shot_.open = true;
}

void ArcadeShots::End() { Close(); }

void ArcadeShots::Close() {
  if (!shot_.open) return;
  shot_.open = false;
  ++number_;
  saves += shot_.keeperTouch;
  blocks += shot_.wallTouch;
  const char* result = shot_.goal          ? "goal"
                       : shot_.keeperTouch ? "saved"
                       : shot_.wallTouch   ? "blocked"
                                           : "missed";
  LogBotLine("bot: shot %d %s, keeper zone %s hunt %s, wall zone %s reacted %s, through %d",
             number_, result, YesNo(shot_.keeperZone), YesNo(shot_.hunted), YesNo(shot_.wallZone),
             YesNo(shot_.wallReacted), shot_.through);
}

void ArcadeShots::Watch() {
  if (!shot_.open || !ball_) return;
  const Vector3 now = ball_->transform()->position();
  FindObjectsOfType(figures_);
  for (HumanoidInvKinematic* f : figures_) WatchFigure(f, last_, now);
  last_ = now;
}

void ArcadeShots::WatchFigure(HumanoidInvKinematic* f, const Vector3& from, const Vector3& to) {
  const bool wall = f->isWall();
  if (InZoneBeside(f, to)) (wall ? shot_.wallZone : shot_.keeperZone) = true;
  if (wall && !f->wallImpulse) shot_.wallReacted = true;
  if (!wall && f->hunt) shot_.hunted = true;
  if ((wall ? shot_.wallTouch : shot_.keeperTouch) || !Standing(f)) return;
  // Crossing the figure's plane towards the goal, through its body.
  const Vector3 at = f->transform()->position();
  if (!(from.z > at.z && to.z <= at.z)) return;
  const float t = (from.z - at.z) / (from.z - to.z);
  const Vector3 cross = from + (to - from) * t;
  const float height = cross.y - PitchLayout::kGrassY;
  if (std::fabs(cross.x - at.x) < kBodyHalfWidth && height > kBodyLow && height < kBodyHigh)
    ++shot_.through;
}
