// Gives the arcade keeper and wall the skill of the chosen difficulty (Difficulty::Current) at
// the scene's start: the keeper's slide limit and move factor times the level's speed, the
// keeper's and the wall's zones reaching the level's reach as far out (each zone keeps its
// side towards the goal; the wall's also widens about its middle: a wall that reacts to more of
// the balls throws itself into more of them). The keeper starts from `sensorSpeed` of his slide
// limit with the sensor, and from `headOnlySpeed` in head-only play, where the balls come
// slower off the head.
//
// Placed after the round flow (GameModeChanger), whose start sets the head-only keeper's move
// factor: this start then scales what that one set. Scene references are borrowed; each may be
// missing (nothing is scaled then).
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class BoxCollider;
class HumanoidInvKinematic;

class KeeperSkill : public Behaviour {
 public:
  // --- scene values --------------------------------------------------------------------
  Ref<HumanoidInvKinematic> keeper;
  Ref<BoxCollider> keeperZone, wallZone;
  float sensorSpeed = 1.f;
  float headOnlySpeed = 1.f;
  float headOnlyReach = 1.f;

  void Start() override;
};
