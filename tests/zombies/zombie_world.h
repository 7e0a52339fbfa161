// Zombies from the game's own template on the real engine: Bullet physics, the animation
// system and a floor, with the ball world's helpers.
#pragma once

#include "calibration/t_pose_calibration.h"
#include "flow/button_pusher_control.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/engine/player_prefs.h"
#include "scenes/zombie_figure.h"
#include "tests/ball/ball_world.h"
#include "zombies/ball_zombie_magnet.h"
#include "zombies/zombie_animator_control.h"
#include "zombies/zombie_collider_part.h"
#include "zombies/zombie_mode_score.h"
#include "zombies/zombie_ragdoll.h"
#include "zombies/zombie_spawner.h"

class ZombieWorld : public BallWorld {
 protected:
  ZombieWorld() {
    engine.AddSystem(&animation);
    PreferencesStore::UseMemory();
    PlayerPrefs::DeleteAll();
    ZombieAnimatorControl::zombieDie.Clear();
    ZombieAnimatorControl::zombieAttack.Clear();
    ZombieSpawner::zombieSpawn.Clear();
    ButtonPusherControl::startGameEvent.Clear();
    Box("Untagged", {0, -0.5f, 0}, {40, 1, 40}, false);  // the floor, its top at y = 0
    ZombieAnimatorControl::zombieDie.Subscribe(this, [this] { ++deaths; });
  }
  ~ZombieWorld() override {
    ZombieAnimatorControl::zombieDie.Clear();
    engine.RemoveSystem(&animation);
  }

  // A zombie of the game's template standing at `at`, facing +z, out of the ground (walking on
  // the spot: no target), past its first frame.
  ZombieAnimatorControl* Zombie(const Vector3& at) {
    GameObject* go = ZombieFigure::Template().Instantiate(at, Quat::identity);
    go->GetComponent<Animator>()->Play("walk");
    Step();
    return go->GetComponent<ZombieAnimatorControl>();
  }
  // The zombie's hit part on the bone of that name ("LeftKnee" carries the left thigh).
  static ZombieColliderPart* Part(ZombieAnimatorControl* z, const std::string& bone) {
    for (ZombieColliderPart* part : z->gameObject()->GetComponentsInChildren<ZombieColliderPart>())
      if (part->gameObject()->name == bone) return part;
    return nullptr;
  }
  static bool Falling(ZombieAnimatorControl* z) {
    for (const Ref<Rigidbody>& rb : z->GetComponent<ZombieRagdoll>()->allParts)
      if (rb->isKinematic()) return false;
    return true;
  }

  AnimationSystem animation;
  int deaths = 0;
};
