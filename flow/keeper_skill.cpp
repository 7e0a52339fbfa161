#include "flow/keeper_skill.h"

#include "bodies/humanoid_inv_kinematic.h"
#include "flow/difficulty.h"
#include "platform/engine/game_object.h"
#include "platform/physics/box_collider.h"
#include "sensorlink/game_mode_params.h"

namespace {
// The zone reaches `reach` times as far from its side towards the goal (-z), and is `wide`
// times as wide about its middle.
void Reach(BoxCollider* zone, float reach, float wide) {
  if (!zone) return;
  Transform* t = zone->transform();
  const Vector3 size = zone->size();
  const Vector3 centre = t->position();
  const float goalSide = centre.z - size.z * 0.5f;
  const Vector3 scaled{size.x * wide, size.y, size.z * reach};
  zone->SetSize(scaled);
  t->SetPosition({centre.x, centre.y, goalSide + scaled.z * 0.5f});
}
}  // namespace

void KeeperSkill::Start() {
  const Difficulty::Scale scale = Difficulty::ScaleOf(Difficulty::Current());
  if (keeper) {
    const float base = GameModeParams::NoSensor ? headOnlySpeed : sensorSpeed;
    keeper->goalKeeperMaximumVelocity *= base * scale.speed;
    keeper->moveFactor *= base * scale.speed;
  }
  const float reach = GameModeParams::NoSensor ? headOnlyReach : 1.f;
  Reach(keeperZone, reach * scale.reach, 1.f);
  Reach(wallZone, scale.reach, scale.reach);
}
