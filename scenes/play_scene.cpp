/*
 * Sets the physics step, adds a sun for Sky::Day only, then builds the pitch, the player's spot
 * and the rig, returning their handles in Base for the calling scene to build upon.
 */
#include "scenes/play_scene.h"

#include "platform/engine/time.h"
#include "platform/render/light.h"

namespace PlayScene {

Base Build(Sky sky) {
  Time::SetFixedDeltaTime(0.01f);
  if (sky == Sky::Day) {
    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform()->SetRotation(Quat::Euler(50, -30, 0));
    sun->AddComponent<Light>();
  }
  Base b;
  b.pitch = Pitch::Build();
  GameObject* spot = GameObject::Create("PlayerSpot");
  spot->transform()->SetPosition({0, PitchLayout::kGrassY, PitchLayout::kPlayerZ});
  b.playerSpot = spot->transform();
  b.rig = PlacePlayerRig();
  return b;
}

}  // namespace PlayScene
