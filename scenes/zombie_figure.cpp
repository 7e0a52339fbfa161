/*
 * Assembles a zombie by letting the shared humanoid builder make the figure, then putting the
 * control and ragdoll components on the root and linking each existing physics body to both.
 */
#include "scenes/zombie_figure.h"

#include "platform/animation/animator.h"
#include "platform/engine/game_object.h"
#include "platform/physics/rigidbody.h"
#include "scenes/figure_clips.h"
#include "scenes/humanoid.h"
#include "zombies/zombie_animator_control.h"
#include "zombies/zombie_collider_part.h"
#include "zombies/zombie_ragdoll.h"

namespace ZombieFigure {
namespace {
void Build(GameObject& root) {
  FigureSettings s;
  s.name = "Zombie";
  s.kit = FigureKit::Zombie;
  s.controller = FigureClips::ZombieController();
  Figure f = BuildFigure(root, s);
  auto* control = root.AddComponent<ZombieAnimatorControl>();
  auto* ragdoll = root.AddComponent<ZombieRagdoll>();
  ragdoll->power = kHitPower;
  ragdoll->radius = kHitRadius;
  for (Rigidbody* body : f.ragdoll->bodies()) {
    // The body list may hold null entries; these get no tag and no collider part, and allParts
    // receives no nulls from here.
    if (!body) continue;
    ragdoll->allParts.push_back(body);
    body->gameObject()->tag = "ZombiePart";
    body->gameObject()->AddComponent<ZombieColliderPart>()->ZombieBody = control;
  }
}
}  // namespace

Prefab Template() { return Prefab("Zombie", Build); }
}  // namespace ZombieFigure
