// On every hit collider of a zombie (tagged "ZombiePart"): passes the ball's hit to the zombie
// with 100 damage, whatever damage the ball asks for. `ZombieBody` is set by the zombie's
// template (borrowed); `rb` is this part's own rigid body, taken at start.
#pragma once

#include "ball/zombie_hit_part.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class Rigidbody;
class ZombieAnimatorControl;

class ZombieColliderPart : public Behaviour, public ZombieHitPart {
 public:
  static constexpr int kDamage = 100;
  Ref<ZombieAnimatorControl> ZombieBody;
  Ref<Rigidbody> rb;

  void DealDamage(int damage) override;
  void DealDamage(int damage, const Vector3& ballPosition, const Vector3& ballSpeed) override;

  void Start() override;
  std::string ClassName() const override { return "ZombieColliderPart"; }
};
